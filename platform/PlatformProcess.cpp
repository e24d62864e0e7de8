/*
 * Runs one command line through the shell with posix_spawn and blocks until that child ends,
 * turning its wait status into the shell's exit number. A failed spawn returns the default
 * outcome, whose kind is kStartFailed.
 */
#include "platform/PlatformProcess.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace {

// The status the shell gives a command: its exit code, or 128 plus the signal that ended it.
uint32_t exitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  // For example, a command killed by signal 9 reports 137.
  if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
  return 1;
}

}  // namespace

PlatformCommandOutcome platformRunShellCommand(const char* commandLine) {
  PlatformCommandOutcome outcome;
  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* const argv[] = {shell, option, const_cast<char*>(commandLine), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, kPlatformShell, nullptr, nullptr, argv, environ) != 0) return outcome;
  int status = 0;
  pid_t ended = 0;
  // Retries only on EINTR, so a signal caught by the caller does not abandon the child.
  do {
    ended = waitpid(child, &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended != child) {
    outcome.kind = PlatformCommandOutcome::Kind::kWaitFailed;
    return outcome;
  }
  outcome.kind = PlatformCommandOutcome::Kind::kExited;
  outcome.exitCode = exitCodeOf(status);
  return outcome;
}

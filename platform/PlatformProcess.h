// Running a command line as the system's shell runs it: "/bin/sh -c" with the line, in the
// caller's environment and folder and on its standard streams, waiting until it ends.
#pragma once

#include <cstdint>

// The shell that runs command lines.
inline constexpr const char* kPlatformShell = "/bin/sh";

struct PlatformCommandOutcome {
  enum class Kind {
    kExited,       // the command ran and ended; exitCode holds its status
    kStartFailed,  // no process could be started
    kWaitFailed,   // the process started but its end could not be awaited
  };
  Kind kind = Kind::kStartFailed;
  // The exit status; a command ended by a signal counts as 128 plus the signal's number, as the
  // shell reports it.
  uint32_t exitCode = 0;
};

// Runs the line and waits without limit for it to end.
[[nodiscard]] PlatformCommandOutcome platformRunShellCommand(const char* commandLine);

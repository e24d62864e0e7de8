// Runs a piece of a test in a forked child of its own: to measure its memory apart from the tests
// before it, or to hold it to an address-space or file-size limit that must not touch the test
// process. The child ends with _exit, so nothing of it runs twice.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <type_traits>

#include "support/TnAddressSanitizer.h"

// The peak resident memory of this process so far, in KiB.
inline long peakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The address space this process has mapped now, in bytes.
inline int64_t mappedBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

// Holds the process to `bytes` of address space beyond what it has mapped now; not where the
// address sanitizer is built in, which reserves far more than it uses.
inline void limitAddressSpace(int64_t bytes) {
  if (kAddressSanitizerBuilt) return;
  const auto limit = static_cast<rlim_t>(mappedBytes() + bytes);
  const rlimit held{limit, limit};
  setrlimit(RLIMIT_AS, &held);
}

// Holds the process to files of at most `bytes`, a write past it failing as on a full disk.
inline void limitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit held{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &held);
}

// The answer that `body` gives in a forked child, sent back through a pipe. The child must live
// to send it and end with status 0; a test fails where it does not, and gets a default answer.
template <class Answer>
Answer answerFromChild(const std::function<Answer()>& body) {
  static_assert(std::is_trivially_copyable_v<Answer>, "the answer crosses a pipe as bytes");
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const Answer answer = body();
    const bool written = write(channel[1], &answer, sizeof answer) == sizeof answer;
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  Answer answer{};
  const bool read = child > 0 && ::read(channel[0], &answer, sizeof answer) == sizeof answer;
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not live";
  return read ? answer : Answer{};
}

// Whether `body` gives true in a forked child that ends by itself.
inline bool trueInChild(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body() ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

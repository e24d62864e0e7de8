// The library's process-wide state (the zlib streams and the memory kept for them, the cache of
// configuration files, the kept MAC address and user name, the settings and the log) outlives
// every thread: a process that exits while one of its threads is inside the library ends cleanly.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/TnTempFolder.h"

namespace {

// Runs the program with tn.conf in `folder` and its standard error in a file there; its wait
// status, or -1 when it did not end within the time allowed (it is killed then).
int runWithConfigFolder(const char* program, const TempFolder& folder) {
  const std::string errors = folder.at("stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(126);
    ::setenv("TN_CONFIG_FOLDER", folder.path().c_str(), 1);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

// Under the sanitizers a use of state that an exit handler destroyed, or memory it lost, is a
// report on standard error and a failing status.
TEST(TnProcessExit, AThreadStillInsideTheLibraryLetsTheProcessEndCleanly) {
  const TempFolder folder;
  folder.write("tn.conf", "supervisor_port = 7777\n");
  const int status = runWithConfigFolder(TN_BUSY_EXIT, folder);
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(folder.read("stderr"), "");
}

}  // namespace

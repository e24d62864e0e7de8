// Runs part of a test inside a network namespace of its own, so that its broadcasts never reach
// the machine's network: a child process enters a new namespace (inside a new user namespace
// when the test does not run as root), brings the namespace's loopback interface up, routes
// the broadcast address 255.255.255.255 over it, and runs the body. Programs the body starts
// (test supervisors) live in the same namespace. The body's failures are printed by the child
// and its exit status carries the verdict back; where the system refuses a namespace, the test
// is skipped with the reason.
//
//   TEST_F(ClientWorld, Broadcasts) {
//     TN_IN_NETWORK_NAMESPACE([&] { ... assertions ... });
//   }
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

enum class NamespaceOutcome { kPassed, kFailed, kRefused };

namespace network_namespace {

// The exit status of a child whose namespace was refused; its reason comes through a pipe.
inline constexpr int kRefusedStatus = 77;

inline bool writeText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

inline bool failed(std::string& problem, const std::string& what) {
  problem = what + ": " + std::strerror(errno);
  return false;
}

// The namespace's own user 0 stands for the caller, so that it may configure the network.
inline bool mapCallerToRoot(uid_t user, gid_t group, std::string& problem) {
  if (!writeText("/proc/self/setgroups", "deny") ||
      !writeText("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
      !writeText("/proc/self/gid_map", "0 " + std::to_string(group) + " 1")) {
    return failed(problem, "mapping the user into the namespace");
  }
  return true;
}

inline bool bringLoopbackUp(int fd, std::string& problem) {
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) return failed(problem, "reading lo's flags");
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) return failed(problem, "bringing lo up");
  return true;
}

inline bool routeBroadcastsOverLoopback(int fd, std::string& problem) {
  rtentry route{};
  sockaddr_in everyone{};
  everyone.sin_family = AF_INET;
  everyone.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  std::memcpy(&route.rt_dst, &everyone, sizeof everyone);
  std::memcpy(&route.rt_genmask, &everyone, sizeof everyone);
  route.rt_flags = RTF_UP | RTF_HOST;
  char device[] = "lo";
  route.rt_dev = device;
  if (::ioctl(fd, SIOCADDRT, &route) != 0) return failed(problem, "routing 255.255.255.255");
  return true;
}

inline bool enter(std::string& problem) {
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  const int flags = CLONE_NEWNET | (user != 0 ? CLONE_NEWUSER : 0);
  if (::unshare(flags) != 0) return failed(problem, "unshare");
  if (user != 0 && !mapCallerToRoot(user, group, problem)) return false;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return failed(problem, "socket");
  const bool ready = bringLoopbackUp(fd, problem) && routeBroadcastsOverLoopback(fd, problem);
  ::close(fd);
  return ready;
}

}  // namespace network_namespace

// Runs the body in a child inside a new network namespace. kRefused, with the reason in
// `refusal`, when the namespace could not be made.
inline NamespaceOutcome runInNetworkNamespace(const std::function<void()>& body,
                                              std::string& refusal) {
  int reason[2];
  if (::pipe2(reason, O_CLOEXEC) != 0) {
    refusal = "no pipe for the child's answer";
    return NamespaceOutcome::kRefused;
  }
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(reason[0]);
    std::string problem;
    if (!network_namespace::enter(problem)) {
      static_cast<void>(::write(reason[1], problem.data(), problem.size()));
      ::_exit(network_namespace::kRefusedStatus);
    }
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(testing::Test::HasFailure() ? 1 : 0);
  }
  ::close(reason[1]);
  int status = 0;
  const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
  char text[512];
  const ssize_t got = ::read(reason[0], text, sizeof text);
  ::close(reason[0]);
  if (!waited) {
    refusal = "the child could not be started";
    return NamespaceOutcome::kRefused;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == network_namespace::kRefusedStatus) {
    refusal = "no network namespace for broadcasts: " +
              std::string(text, static_cast<size_t>(got > 0 ? got : 0));
    return NamespaceOutcome::kRefused;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? NamespaceOutcome::kPassed
                                                       : NamespaceOutcome::kFailed;
}

// Variadic, so that commas inside the body's lambda need no parentheses.
#define TN_IN_NETWORK_NAMESPACE(...)                                                        \
  do {                                                                                      \
    std::string refusal_;                                                                   \
    const NamespaceOutcome outcome_ = runInNetworkNamespace(__VA_ARGS__, refusal_);         \
    if (outcome_ == NamespaceOutcome::kRefused) GTEST_SKIP() << refusal_;                   \
    EXPECT_TRUE(outcome_ == NamespaceOutcome::kPassed) << "its failures are printed above"; \
  } while (false)

// Starts a test peer program (the test supervisor, the test local worker) as a process of its
// own for one test: its files live in a temporary folder, it listens on a loopback address with
// a port the system chooses, announced as "port P" on descriptor 3, and it is ended (SIGTERM)
// when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TnTempFolder.h"
#include "support/supervisor/TnSupervisorJournal.h"

class PeerProcess {
 public:
  // What every test peer takes.
  struct Options {
    std::string script = "* reply 1\n";
    std::string address = "127.0.0.1";
    int port = 0;
    bool udp = false;
    // Datagrams on this address instead of `address`, with a port that other peers may share:
    // "0.0.0.0" takes broadcasts. Implies `udp`.
    std::string udpAddress;
    // Each accepted connection's time-out, and how long "silence" holds a stream.
    int timeoutMs = 2000;
    int holdMs = 10000;
  };

  PeerProcess() = default;
  ~PeerProcess() { stop(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string journalPath() const { return folder_.at("journal"); }
  // A file in the peer's folder, for "message FILE" rules and the peer's own files.
  std::string writeFile(const std::string& name, const std::string& contents) const {
    return folder_.write(name, contents);
  }

  std::vector<SupervisorJournalEntry> journal() const { return readJournalFile(journalPath()); }
  // The journal once it holds at least `count` entries, or as it stands after `ms`.
  std::vector<SupervisorJournalEntry> waitForJournal(size_t count, int ms = 5000) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::vector<SupervisorJournalEntry> entries = journal();
    while (entries.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      entries = journal();
    }
    return entries;
  }

  // True while the process runs.
  bool alive() const {
    if (pid_ <= 0) return false;
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 protected:
  // Starts the program with the common options and `more` arguments after them.
  void start(const char* program, const Options& options, std::vector<std::string> more) {
    const std::string script = folder_.write("script", options.script);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before the fork: it only duplicates and executes.
    std::vector<std::string> args = {program,
                                     "-script",
                                     script,
                                     "-journal",
                                     journalPath(),
                                     "-address",
                                     options.address,
                                     "-port",
                                     std::to_string(options.port),
                                     "-ready_fd",
                                     "3",
                                     "-timeout",
                                     std::to_string(options.timeoutMs),
                                     "-hold",
                                     std::to_string(options.holdMs)};
    if (options.udp) args.push_back("-udp");
    if (!options.udpAddress.empty()) {
      args.push_back("-udp_address");
      args.push_back(options.udpAddress);
    }
    for (std::string& arg : more) args.push_back(std::move(arg));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (ready[1] == 3) {
        ::fcntl(3, F_SETFD, 0);
      } else {
        ::dup2(ready[1], 3);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(ready[1]);
    if (pid_ > 0) port_ = readPort(ready[0]);
    ::close(ready[0]);
  }

 private:
  static constexpr int kStartTimeoutMs = 10000;

  // The port from the "port P" line, or 0 when the process ends or stays silent.
  static int readPort(int fd) {
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd watched{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) return 0;
      char chunk[64];
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got <= 0) return 0;
      line.append(chunk, static_cast<size_t>(got));
    }
    return line.rfind("port ", 0) == 0 ? std::atoi(line.c_str() + 5) : 0;
  }

  TempFolder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A daemon of the library serving on 127.0.0.1 and a port the system chooses, in a thread of
// its own for as long as the object lives: the server side of the exchanges over loopback.
#pragma once

#include <atomic>
#include <thread>
#include <utility>

template <class Daemon>
class BenchDaemonThread {
 public:
  static constexpr uint32_t kLoopback = 0x7F000001u;

  template <class... Arguments>
  explicit BenchDaemonThread(Arguments&&... arguments)
      : daemon_(std::forward<Arguments>(arguments)...) {
    if (!daemon_.addAndOpen(kLoopback, 0)) return;
    // Short waits, so that the thread sees the end promptly.
    daemon_.setTimeout(50);
    thread_ = std::thread([this] {
      while (!stop_) daemon_.serve(1000);
    });
  }
  ~BenchDaemonThread() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  BenchDaemonThread(const BenchDaemonThread&) = delete;
  BenchDaemonThread& operator=(const BenchDaemonThread&) = delete;

  int port() const { return daemon_.port(0); }

 private:
  Daemon daemon_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

/*
 * Implements the clock functions on POSIX calls: localtime_r for calendar time, nanosleep for
 * sleeping, and clock_gettime for the monotonic and calendar clocks. A sleep first asks for the
 * test replacement, held in a Sleeper that is never destroyed and guarded by its mutex, and calls
 * it instead of sleeping when one is set.
 */
#include "platform/PlatformClock.h"

#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/PlatformLasting.h"

namespace {

struct Sleeper {
  // Guards `replacement`, which a test may set while other threads are sleeping.
  std::mutex lock;
  std::function<void(int64_t)> replacement;
};

// Never destroyed: a thread may still wait while the process exits.
Sleeper& sleeper() {
  static PlatformLasting<Sleeper> made;
  return made.get();
}

// The replacement a test set, or an empty function.
std::function<void(int64_t)> sleepReplacement() {
  Sleeper& current = sleeper();
  std::lock_guard<std::mutex> hold(current.lock);
  // Returns a copy, so the caller runs it after the lock is released, and a replacement that
  // itself calls setPlatformSleeperForTest cannot block on the lock.
  return current.replacement;
}

}  // namespace

bool platformLocalTimeNow(std::tm& local) {
  const std::time_t now = std::time(nullptr);
  std::tm converted{};
  if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &converted) == nullptr) {
    return false;
  }
  local = converted;
  return true;
}

void platformSleepMilliseconds(int64_t milliseconds) {
  if (milliseconds <= 0) return;
  if (const std::function<void(int64_t)> replacement = sleepReplacement()) {
    replacement(milliseconds);
    return;
  }
  // Splits the span into seconds and nanoseconds: 2500 ms becomes 2 s and 500000000 ns.
  timespec remaining{static_cast<std::time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
  // After a signal, nanosleep has stored the unslept rest in `remaining`, so the next round sleeps
  // only that rest; any other error ends the wait.
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

int64_t platformMonotonicMilliseconds() { return platformMonotonicNanoseconds() / 1000000; }

int64_t platformMonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t platformCalendarNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void setPlatformSleeperForTest(std::function<void(int64_t milliseconds)> replacement) {
  Sleeper& current = sleeper();
  std::lock_guard<std::mutex> hold(current.lock);
  current.replacement = std::move(replacement);
}

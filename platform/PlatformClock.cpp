#include "platform/PlatformClock.h"

#include <cerrno>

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
  timespec remaining{static_cast<std::time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

int64_t platformMonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

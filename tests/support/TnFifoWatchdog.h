// A bound on tests of code that must never wait on a FIFO: the attempt runs on a thread of its
// own, and one still running after ten seconds is taken to wait on the FIFO. The test then fails,
// and opening the FIFO at both ends frees the attempt so that the test still ends.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

// The attempt's result; false when it had to be freed.
inline bool finishesWithoutWaiting(const std::string& fifo, const std::function<bool()>& attempt) {
  auto result = std::async(std::launch::async, attempt);
  if (result.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return result.get();
  ADD_FAILURE() << "waits on the FIFO " << fifo;
  const int bothEnds = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  static_cast<void>(result.get());
  if (bothEnds >= 0) close(bothEnds);
  return false;
}

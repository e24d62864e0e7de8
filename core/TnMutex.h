// A recursive lock that is also a serialisable class with nothing to serialise. It owns one
// operating-system lock, made with the object and freed with it; the thread holding it may take
// it again.
#pragma once

#include <mutex>
#include <tuple>

#include "core/TnRecord.h"

class TnMutex : public TnRecord<TnMutex> {
 public:
  static constexpr int kTypeCode = 124;
  static constexpr const char* kTypeName = "mutex";
  static constexpr auto fields() { return std::tuple{}; }

  TnMutex() = default;
  // A lock is never copied: each object has its own.
  TnMutex(const TnMutex&) = delete;
  TnMutex& operator=(const TnMutex&) = delete;

  // Blocks until the lock is taken; 0.
  virtual int lock();
  // Without waiting: 0 when the lock was taken, 1 when another thread holds it.
  virtual int tryLock();
  // 0. REQUIRES: the calling thread holds the lock.
  virtual int unlock();

 private:
  std::recursive_mutex lock_;
};

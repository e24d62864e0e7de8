/*
 * Wraps the recursive lock; only tryLock can report something other than 0.
 */
#include "core/TnMutex.h"

int TnMutex::lock() {
  lock_.lock();
  return 0;
}

int TnMutex::tryLock() { return lock_.try_lock() ? 0 : 1; }

int TnMutex::unlock() {
  lock_.unlock();
  return 0;
}

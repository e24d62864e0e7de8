// Process-wide state that outlives every thread: made on first use in static storage and never
// destroyed. A host may quit while one of its threads is still inside the library (a submission
// on a worker thread); destructors that ran at exit would pull caches and settings from under
// that thread. So the object stays, and at exit, or when the shared object that holds the library
// is unloaded, it only gives back what no thread is using: its `releaseIdle`, when it has one,
// runs then (under the object's own lock). What it keeps after that stays reachable from static
// storage; a plug-in unloaded with the object still holding memory leaves that memory behind,
// and nothing registered to run later points into the unloaded image.
//
//   Cache& cache() {
//     static PlatformLasting<Cache> made;
//     return made.get();
//   }
#pragma once

#include <new>
#include <utility>

template <class T>
class PlatformLasting {
 public:
  template <class... Args>
  explicit PlatformLasting(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  PlatformLasting(const PlatformLasting&) = delete;
  PlatformLasting& operator=(const PlatformLasting&) = delete;
  // Runs at exit or unload; the object itself is never destroyed.
  ~PlatformLasting() {
    if constexpr (requires(T & object) { object.releaseIdle(); }) get().releaseIdle();
  }

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

// Finds the heap blocks still in use that hold some bytes, for tests of secrets that must not stay
// in memory the program keeps (a pooled stream, a buffer kept for later). It needs the address
// sanitizer's allocator hooks, installed as the program starts so that every block made after is
// known; without them available() is false and the tests that need it skip.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/TnAddressSanitizer.h"

class LiveBytesScan {
 public:
  // True when the hooks are in and no block has been missed for want of room.
  static bool available() { return installed_ && !overflowed_.load(); }

  // The number of blocks in use that hold the needle. REQUIRES: no other thread allocates.
  static int blocksHolding(const char* needle) {
    const std::size_t length = std::strlen(needle);
    int found = 0;
    for (const Entry& entry : table_) {
      if (entry.block == 0) continue;
      const auto* begin = reinterpret_cast<const char*>(entry.block);
      const char* end = begin + entry.size;
      if (std::search(begin, end, needle, needle + length) != end) ++found;
    }
    return found;
  }

 private:
  struct Entry {
    uintptr_t block;
    std::size_t size;
  };
  // Open addressing with linear probing; removal shifts the entries after it back, so a lookup
  // never needs a marker of a removed entry.
  static constexpr std::size_t kSlots = std::size_t{1} << 20;

  static std::size_t home(uintptr_t block) {
    return static_cast<std::size_t>(((block >> 4) * 0x9E3779B97F4A7C15ull) >> 44) & (kSlots - 1);
  }

  class Lock {
   public:
    Lock() {
      while (busy_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Lock() { busy_.clear(std::memory_order_release); }
  };

  static void add(uintptr_t block, std::size_t size) {
    const Lock hold;
    if (++count_ > kSlots * 3 / 4) {
      overflowed_ = true;
      --count_;
      return;
    }
    std::size_t at = home(block);
    while (table_[at].block != 0) at = (at + 1) & (kSlots - 1);
    table_[at] = Entry{block, size};
  }

  static void remove(uintptr_t block) {
    const Lock hold;
    std::size_t at = home(block);
    while (table_[at].block != block) {
      if (table_[at].block == 0) return;
      at = (at + 1) & (kSlots - 1);
    }
    --count_;
    for (std::size_t next = (at + 1) & (kSlots - 1); table_[next].block != 0;
         next = (next + 1) & (kSlots - 1)) {
      const std::size_t wanted = home(table_[next].block);
      // The entry may move into the gap when its home is not between the gap and itself.
      if (((next - wanted) & (kSlots - 1)) >= ((next - at) & (kSlots - 1))) {
        table_[at] = table_[next];
        at = next;
      }
    }
    table_[at] = Entry{0, 0};
  }

#if defined(TN_ADDRESS_SANITIZER)
  static void onMalloc(const volatile void* block, std::size_t size) {
    if (block != nullptr) add(reinterpret_cast<uintptr_t>(block), size);
  }
  static void onFree(const volatile void* block) {
    if (block != nullptr) remove(reinterpret_cast<uintptr_t>(block));
  }
  static bool install() { return __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0; }
#else
  static bool install() { return false; }
#endif

  static inline Entry table_[kSlots] = {};
  static inline std::size_t count_ = 0;
  static inline std::atomic<bool> overflowed_{false};
  static inline std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  static inline const bool installed_ = install();
};

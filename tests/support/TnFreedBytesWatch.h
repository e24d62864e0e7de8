// Watches the blocks the program frees, for tests of secrets that must not stay behind in freed
// memory. Needs the address sanitizer's allocator hooks; without them available() is false and
// the tests that need it skip.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "support/TnAddressSanitizer.h"

// Watches the blocks freed while it exists and notes whether one of them still held the needle.
// The bytes are read in the allocator's free hook, before the block turns unreadable, so the
// observation never touches freed memory.
class FreedBytesWatch {
 public:
  static bool available() {
#if defined(TN_ADDRESS_SANITIZER)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
  }

  explicit FreedBytesWatch(const char* needle) {
    needle_ = needle;
    seen_ = false;
    armed_ = true;
  }
  ~FreedBytesWatch() { armed_ = false; }
  FreedBytesWatch(const FreedBytesWatch&) = delete;
  FreedBytesWatch& operator=(const FreedBytesWatch&) = delete;

  bool sawNeedle() const { return seen_; }

 private:
#if defined(TN_ADDRESS_SANITIZER)
  static void onMalloc(const volatile void*, std::size_t) {}
  static void onFree(const volatile void* block) {
    if (!armed_ || block == nullptr) return;
    const auto* begin = const_cast<const char*>(static_cast<const volatile char*>(block));
    const char* end = begin + __sanitizer_get_allocated_size(block);
    if (std::search(begin, end, needle_, needle_ + std::strlen(needle_)) != end) seen_ = true;
  }
#endif

  static inline const char* needle_ = "";
  static inline bool armed_ = false;
  static inline bool seen_ = false;
};

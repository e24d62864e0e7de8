// Memory that is zeroed before it is freed, for buffers that may hold a secret whose owner cannot
// tell when it fills them: blocks handed to the C libraries that parse and compress documents
// (their own allocation hooks call these) and an allocator for standard containers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/TnString.h"

// malloc and free, with every byte of the block zeroed before it goes back. `wipedReallocate`
// moves the bytes to a new block and wipes the old one, as a plain realloc could leave them.
void* wipedAllocate(std::size_t size);
void wipedFree(void* block);
void* wipedReallocate(void* block, std::size_t size);

// A standard allocator whose memory is zeroed before it is freed, so that a container growing
// over a secret leaves no copy in the blocks it gives up. It takes memory as std::allocator does.
template <class T>
struct TnWipingAllocator {
  using value_type = T;

  TnWipingAllocator() = default;
  template <class U>
  TnWipingAllocator(const TnWipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* block, std::size_t count) noexcept {
    zeroBytes(block, count * sizeof(T));
    std::allocator<T>().deallocate(block, count);
  }

  template <class U>
  bool operator==(const TnWipingAllocator<U>&) const noexcept {
    return true;
  }
};

// A byte string kept in wiped memory.
using TnWipedText = std::basic_string<char, std::char_traits<char>, TnWipingAllocator<char>>;

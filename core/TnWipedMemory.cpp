#include "core/TnWipedMemory.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

void* wipedAllocate(std::size_t size) { return std::malloc(size > 0 ? size : 1); }

void wipedFree(void* block) {
  if (block == nullptr) return;
  zeroBytes(block, malloc_usable_size(block));
  std::free(block);
}

// A block that already has the room stays where it is: the bytes past the new size are wiped
// with the rest of it when it goes.
void* wipedReallocate(void* block, std::size_t size) {
  if (block == nullptr) return wipedAllocate(size);
  if (size <= malloc_usable_size(block)) return block;
  void* moved = wipedAllocate(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, malloc_usable_size(block));
  wipedFree(block);
  return moved;
}

TnWipedBytes::~TnWipedBytes() {
  if (data_ == nullptr) return;
  zeroBytes(data_, std::max(size_, touched_));
  std::free(data_);
}

void TnWipedBytes::reserve(std::size_t total) {
  if (total > capacity_) moveTo(total);
}

// Doubles the room, or more when one append needs it.
bool TnWipedBytes::grow(std::size_t extra) {
  if (!failed_ && extra <= SIZE_MAX / 2 - size_ &&
      moveTo(std::max(capacity_ * 2, size_ + extra + 64))) {
    return true;
  }
  failed_ = true;
  return false;
}

bool TnWipedBytes::moveTo(std::size_t capacity) {
  char* moved = static_cast<char*>(std::malloc(capacity));
  if (moved == nullptr) return false;
  if (data_ != nullptr) {
    if (size_ > 0) std::memcpy(moved, data_, size_);
    zeroBytes(data_, std::max(size_, touched_));
    std::free(data_);
  }
  touched_ = 0;
  data_ = moved;
  capacity_ = capacity;
  return true;
}

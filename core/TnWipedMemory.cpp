#include "core/TnWipedMemory.h"

#include <malloc.h>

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

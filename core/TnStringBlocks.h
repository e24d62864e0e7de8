// Makes many strings at a time, such as the frame or chunk texts of a range: they lie side by side
// in blocks of a few hundred, so that making and freeing them costs little beside writing their
// texts. Each is still a string of its own: delete frees it as it frees any string, and a block
// goes back to the heap when the last of its strings is gone.
#pragma once

#include <cstdint>

#include "core/TnString.h"

class TnStringBlocks {
 public:
  TnStringBlocks() = default;
  TnStringBlocks(const TnStringBlocks&) = delete;
  TnStringBlocks& operator=(const TnStringBlocks&) = delete;
  // Gives up the room left in the current block; the strings made stay.
  ~TnStringBlocks();

  // A new string made from the arguments, as `new TnString(arguments...)` makes it; null only
  // when memory is exhausted.
  template <class... Args>
  TnString* make(Args&&... arguments) {
    void* cell = nextCell();
    return cell != nullptr ? new (cell) TnString(static_cast<Args&&>(arguments)...) : nullptr;
  }

  // The block a string made with new lies in, or null for a string on a heap block of its own.
  static void* blockOf(const TnString* string);
  // Frees the room of a string made with new, after its destructor has run.
  static void freeString(TnString* string);
  // Counts `count` strings of the block as gone; the last one frees the block.
  static void release(void* block, int64_t count);

 private:
  // Room for one more string, its word in front already written; null when memory is exhausted.
  void* nextCell();
  bool startBlock();

  void* block_ = nullptr;
  char* next_ = nullptr;
  int32_t left_ = 0;
};

// Memory that is zeroed before it is freed, for buffers that may hold a secret whose owner cannot
// tell when it fills them: blocks handed to the C libraries that parse and compress documents
// (their own allocation hooks call these) and a byte store for what a parser hands over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/TnInlineCopy.h"
#include "core/TnString.h"

// malloc and free, with every byte of the block zeroed before it goes back. `wipedReallocate`
// moves the bytes to a new block and wipes the old one, as a plain realloc could leave them.
void* wipedAllocate(std::size_t size);
void wipedFree(void* block);
void* wipedReallocate(void* block, std::size_t size);

// A growing byte store whose memory is zeroed before it is freed or moved, for a parser's text
// that may hold a secret: every byte it ever held, dropped ones too, is wiped. Appends of a few
// bytes, the usual pieces of a parser's events, are copied inline.
class TnWipedBytes {
 public:
  TnWipedBytes() = default;
  TnWipedBytes(const TnWipedBytes&) = delete;
  TnWipedBytes& operator=(const TnWipedBytes&) = delete;
  ~TnWipedBytes();

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // True once memory ran out: an append that did not fit was dropped.
  bool failed() const { return failed_; }
  // Room for `total` bytes in all, so that appends up to it do not move the store.
  void reserve(std::size_t total);

  void append(const char* bytes, std::size_t count) {
    if (count > capacity_ - size_ && !grow(count)) return;
    copyBytesInline(data_ + size_, bytes, static_cast<int64_t>(count));
    size_ += count;
  }
  void push(char c) {
    if (size_ == capacity_ && !grow(1)) return;
    data_[size_++] = c;
  }
  // The bytes from `from` to the end of another store.
  void appendTail(const TnWipedBytes& other, std::size_t from) {
    append(other.data_ + from, other.size_ - from);
  }
  // Drops the bytes past `size`; they are still wiped when the store goes.
  void truncate(std::size_t size) {
    if (size_ > touched_) touched_ = size_;
    size_ = size;
  }

 private:
  bool grow(std::size_t extra);
  bool moveTo(std::size_t capacity);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t touched_ = 0;  // the most bytes held at once
  bool failed_ = false;
};

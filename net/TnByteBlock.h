// A block of bytes that the network layer hands over whole: a frame built for sending, a message
// received. It owns its memory and frees it when it goes. A block can be absent (what a failed
// receive returns) or present and empty (a raw receive that got nothing in time).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

class TnByteBlock {
 public:
  TnByteBlock() = default;

  // A present block of `size` bytes, their contents unset; absent when memory is short or the
  // size is negative.
  [[nodiscard]] static TnByteBlock allocate(int64_t size) {
    TnByteBlock made;
    if (size < 0) return made;
    made.data_.reset(new (std::nothrow) char[size > 0 ? size : 1]);
    if (made.data_ != nullptr) made.size_ = size;
    return made;
  }
  // A present copy of the bytes; absent when memory is short.
  [[nodiscard]] static TnByteBlock copyOf(const void* bytes, int64_t size) {
    TnByteBlock made = allocate(size);
    if (made.isPresent() && size > 0) std::memcpy(made.data(), bytes, static_cast<size_t>(size));
    return made;
  }

  bool isPresent() const { return data_ != nullptr; }
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  int64_t size() const { return size_; }
  // The first `size` bytes stay; the memory does not shrink. REQUIRES: size <= this->size().
  void shorten(int64_t size) { size_ = size; }

 private:
  std::unique_ptr<char[]> data_;
  int64_t size_ = 0;
};

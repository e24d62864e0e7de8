// A block of bytes that the network layer hands over whole: a frame built for sending, a message
// received. It owns its memory and frees it when it goes. A block can be absent (what a failed
// receive returns) or present and empty (a raw receive that got nothing in time). A block marked
// as holding a secret zeroes its bytes before its memory goes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/TnString.h"

class TnByteBlock {
 public:
  TnByteBlock() = default;
  TnByteBlock(TnByteBlock&& other) noexcept
      : data_(std::move(other.data_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        secret_(std::exchange(other.secret_, false)) {}
  TnByteBlock& operator=(TnByteBlock&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::move(other.data_);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      secret_ = std::exchange(other.secret_, false);
    }
    return *this;
  }
  ~TnByteBlock() { release(); }

  // A present block of `size` bytes, their contents unset; absent when memory is short or the
  // size is negative.
  [[nodiscard]] static TnByteBlock allocate(int64_t size) {
    TnByteBlock made;
    if (size < 0) return made;
    made.capacity_ = size > 0 ? size : 1;
    made.data_.reset(new (std::nothrow) char[made.capacity_]);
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
  // From now on the whole block is zeroed before its memory is freed.
  void markSecret() { secret_ = true; }
  bool holdsSecret() const { return secret_; }

 private:
  void release() {
    if (secret_ && data_ != nullptr) zeroBytes(data_.get(), static_cast<size_t>(capacity_));
    data_.reset();
    size_ = 0;
    capacity_ = 0;
    secret_ = false;
  }

  std::unique_ptr<char[]> data_;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
  bool secret_ = false;
};

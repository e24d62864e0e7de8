// The bytes of a written record, owned by the caller: a document in the binary or the text form
// as a writer hands it over, with its length and a NUL behind it (a text reads as a C string).
// Bytes that hold a secret (a secure string was written into them) are zeroed before they are
// freed.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

class TnBytes {
 public:
  TnBytes() = default;
  // Takes over a block from malloc holding `length` bytes and a NUL.
  TnBytes(char* owned, int32_t length, bool secret)
      : data_(owned), length_(length), secret_(secret) {}
  TnBytes(TnBytes&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        length_(std::exchange(other.length_, 0)),
        secret_(std::exchange(other.secret_, false)) {}
  TnBytes& operator=(TnBytes&& other) noexcept;
  TnBytes(const TnBytes&) = delete;
  TnBytes& operator=(const TnBytes&) = delete;
  ~TnBytes() { release(); }

  // Never null: an empty result reads as "".
  const char* data() const { return data_ != nullptr ? data_ : ""; }
  int32_t length() const { return length_; }
  std::string_view view() const { return {data(), static_cast<std::size_t>(length_)}; }
  bool holdsSecret() const { return secret_; }

  // Every byte to standard output as a signed decimal number and a blank, then a line end; bytes
  // that hold a secret print as "<secure>" alone.
  void dumpBytes() const;

 private:
  void release();

  char* data_ = nullptr;
  int32_t length_ = 0;
  bool secret_ = false;
};

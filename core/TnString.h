// The library's byte string: owns a NUL-terminated buffer, made on first use. Texts up to 31 bytes
// live inside the object; longer ones on the heap, sized to fit when assigned and grown fourfold
// when appended to. In secure mode every buffer it gives up is zeroed first, and so is every byte
// the text stops holding (a text cleared, cut short or replaced by a shorter one): nothing it held
// lies past its end, so that clearing costs the text's length, not the buffer's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "core/TnBase.h"

// Writes `count` zero bytes in a way the compiler may not drop, even right before a free.
void zeroBytes(void* bytes, std::size_t count);

class TnString : public TnBase {
 public:
  static constexpr int kTypeCode = 72;
  // Bytes of the buffer kept inside the object: the room every short text gets.
  static constexpr int32_t kInlineCapacity = 32;

  TnString();
  TnString(const char* bytes, int32_t count);
  TnString(
      const char* text);  // NOLINT: implicit, so literals read naturally wherever a string is due
  TnString(const TnString& other);
  TnString(TnString&& other) noexcept;
  explicit TnString(int value);
  explicit TnString(double value);
  ~TnString() override;

  int typeCode() const override { return kTypeCode; }

  // A string made with new carries a word in front of it that tells a string on a heap block of
  // its own from one made among many (TnStringBlocks.h); delete frees either.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* string) noexcept;

  // Takes over the other's text and secure flag.
  virtual void assign(const TnString& other);
  void assign(const char* text);
  void assign(const char* bytes, int32_t count);

  TnString& operator=(const TnString& other);
  TnString& operator=(TnString&& other) noexcept;
  TnString& operator=(const TnString* other);
  TnString& operator=(const char* text);
  TnString& operator=(int value);
  TnString& operator=(double value);

  void setInt(int value);
  void setFloat(double value);
  void clear();

  void appendChar(char c);
  void append(const char* bytes, int32_t count);
  void append(const char* text);
  void appendInt(int value);
  void appendFloat(double value);
  void appendZeroPadded(int value, int width);
  void appendPadded(int value, int width, char pad);
  void appendHexByte(uint8_t byte);

  TnString& operator+=(char c);
  TnString& operator+=(const TnString& other);
  TnString& operator+=(const TnString* other);
  TnString& operator+=(const char* text);

  int32_t length() const { return length_; }
  int32_t capacity() const { return static_cast<int32_t>(capacity_); }
  const char* cStr() const { return onHeap() ? heap_ : inline_; }
  char charAt(int32_t position) const;
  void setCharAt(int32_t position, char c);
  // The caller owns the result and frees it with delete[]; null only when memory is exhausted.
  char* duplicate() const;
  bool isNull() const { return capacity_ == 0; }
  TnString& setSecure(bool secure);
  bool isSecure() const { return secure_ != 0; }
  void wipe();
  // Replaces the buffer by a fresh one of at least `size` bytes (the inline one when that is
  // enough) and leaves the string empty.
  // False, with nothing changed, when memory is exhausted.
  bool allocate(int32_t size);
  // Room for a text of `length` bytes, so that appending up to it grows the buffer no more; the
  // text stays. False, with nothing changed, when memory is exhausted.
  bool reserve(int32_t length);
  // Keeps the first `length` bytes; a length that is negative or not shorter than the text
  // changes nothing.
  void truncate(int32_t length);

  // Mode 0 compares bytes, mode 1 ignores the case of ASCII letters; other modes never match.
  bool equals(const TnString& other, int mode) const;
  bool operator==(const TnString& other) const;
  bool operator!=(const TnString& other) const { return !(*this == other); }
  int compare(const TnString& other) const;
  bool operator<(const TnString& other) const;
  bool operator>(const TnString& other) const { return !(*this < other) && !(*this == other); }
  bool operator>=(const TnString& other) const { return !(*this < other); }
  bool operator<=(const TnString& other) const { return *this < other || *this == other; }

  bool contains(const TnString& needle) const;
  bool containsChar(char c) const;
  bool hasLineBreak() const;
  bool hasWhitespace() const;
  bool isInteger() const;
  bool isNumber() const;

  int toInt() const;
  double toDouble() const;
  uint8_t hexByte() const;
  uint32_t hexValue() const;

  // Transformations keep the secure flag, so a copy of a secret is wiped like the original.
  TnString printable() const;
  TnString replaceAll(const TnString& pattern, const TnString& replacement) const;

  void dump() const;

 private:
  bool onHeap() const { return capacity() > kInlineCapacity; }
  char* data() { return onHeap() ? heap_ : inline_; }
  const char* data() const { return cStr(); }
  bool assignBytes(const char* bytes, int32_t count);
  bool makeRoom(int64_t size);
  char* newStorage(int64_t size);
  char* copyIntoNew(int64_t size);
  void adoptBuffer(char* fresh, int64_t size);
  void releaseBuffer();
  void takeStorage(TnString& other);
  void setLength(int64_t length);
  bool matchesAt(int32_t position, const TnString& pattern) const;

  int32_t length_ = 0;
  // Capacity and flag share one word, so that the object stays at 48 bytes with 32 of them for
  // the text; a capacity never exceeds the int32 range.
  uint32_t capacity_ : 31 = 0;
  uint32_t secure_ : 1 = 0;
  // The text: in `inline_` while the capacity is at most kInlineCapacity, else in the heap
  // block. Without a buffer `inline_` holds the empty text, so the text is never null.
  union {
    char* heap_;
    char inline_[kInlineCapacity] = {};
  };
};

std::ostream& operator<<(std::ostream& out, const TnString& text);

// Deletes the strings of a list at once (see TnBaseList.h): those made among many are destroyed
// one by one and their blocks told once per run of them.
void tnDeleteAll(TnString** first, TnString** last);

#include "core/TnString.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kIntScratch = 32;
// "%f" writes every integer digit: the largest double has 309, plus sign, point, six decimals
// and the NUL.
constexpr int kFloatScratch = 320;
// Widths beyond what the integer scratch space holds are clamped to 30 rather than refused: an
// int has at most 11 characters, so the clamped text still carries the whole value, only with
// less padding than asked for.
constexpr int kMaxZeroPadWidth = kIntScratch - 2;

// The largest buffer a string can have: its capacity is a 31-bit count.
constexpr int64_t kMaxBufferSize = INT32_MAX;

// Sizes are computed in 64 bits so that a huge request shows up as too large instead of
// wrapping around to a small buffer. Growth asks for more room than the text needs, but never
// for more than the largest buffer: a text past a quarter of it still grows, to that buffer,
// until it is as long as a string can hold.
int64_t cappedGrowth(int64_t needed, int64_t wanted) {
  return std::max(needed, std::min(wanted, kMaxBufferSize));
}
// An assigned text gets the room it needs, but at least twice the old room, so that a string
// reused for ever longer texts is not copied again each time; appending (building a text piece
// by piece) grows fourfold.
int64_t assignGrowth(int64_t length, int64_t capacity) {
  return cappedGrowth(length + 1, 2 * capacity);
}
int64_t charGrowth(int64_t length) { return cappedGrowth(length + 2, 4 * length + 8); }
int64_t appendGrowth(int64_t newLength) { return cappedGrowth(newLength + 1, 4 * newLength + 4); }

char* newBuffer(int64_t size) {
  if (size > kMaxBufferSize) return nullptr;
  return new (std::nothrow) char[static_cast<std::size_t>(size)];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A byte that is no hexadecimal digit still takes a digit's place, as 0.
uint32_t hexDigitValue(char c) {
  if (isDigit(c)) return static_cast<uint32_t>(c - '0');
  const char lower = lowerAscii(c);
  if (lower >= 'a' && lower <= 'f') return static_cast<uint32_t>(lower - 'a' + 10);
  return 0;
}

bool isPrintableByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x20 && byte <= 0x7E) || c == '\t' || c == '\r' || c == '\n';
}

int formattedLength(int written) { return written < 0 ? 0 : written; }

}  // namespace

void zeroBytes(void* bytes, std::size_t count) {
  // explicit_bzero survives dead-store elimination, which would drop a memset before delete[],
  // and clears whole words at a time where a loop of volatile stores clears byte by byte.
  explicit_bzero(bytes, count);
}

TnString::TnString() = default;

TnString::TnString(const char* bytes, int32_t count) { assign(bytes, count); }

TnString::TnString(const char* text) { assign(text); }

// A short text is copied with its whole inline buffer at once: the common case of table keys and
// record fields, and what assign would make of it.
TnString::TnString(const TnString& other) : TnBase(other) {
  if (other.length_ > 0 && other.length_ < kInlineCapacity) {
    std::memcpy(inline_, other.data(), kInlineCapacity);
    capacity_ = kInlineCapacity;
    secure_ = other.secure_;
    setLength(other.length_);
    return;
  }
  assign(other);
}

TnString::TnString(TnString&& other) noexcept : TnBase(other) { takeStorage(other); }

TnString::TnString(int value) { setInt(value); }

TnString::TnString(double value) { setFloat(value); }

TnString::~TnString() { releaseBuffer(); }

void TnString::assign(const TnString& other) {
  if (&other == this) return;
  // The old text is wiped under the old flag even when the new text is plain, so the flag is
  // only taken over once the bytes have been replaced.
  const bool wasSecure = secure_;
  secure_ = secure_ || other.secure_;
  bool replaced = true;
  if (other.length_ > 0) {
    replaced = assignBytes(other.data(), other.length_);
  } else {
    clear();
  }
  secure_ = replaced ? other.secure_ : wasSecure;
}

void TnString::assign(const char* text) {
  if (text == nullptr) return;
  const std::size_t count = std::strlen(text);
  if (count > INT32_MAX) return;
  assignBytes(text, static_cast<int32_t>(count));
}

void TnString::assign(const char* bytes, int32_t count) { assignBytes(bytes, count); }

bool TnString::assignBytes(const char* bytes, int32_t count) {
  if (bytes == nullptr) return true;
  if (count <= 0) {
    clear();
    return true;
  }
  if (bytes == data() && count == length_) return true;
  if (capacity_ < int64_t{count} + 1) {
    // Only a string without a buffer gets the inline one here, so nothing of its own is
    // overwritten by the copy.
    const int64_t size = assignGrowth(count, capacity_);
    char* fresh = newStorage(size);
    if (fresh == nullptr) return false;
    std::memcpy(fresh, bytes, static_cast<std::size_t>(count));
    adoptBuffer(fresh, size);
  } else {
    // The source may be a later part of this very text.
    std::memmove(data(), bytes, static_cast<std::size_t>(count));
    if (secure_ && length_ > count) {
      zeroBytes(data() + count, static_cast<std::size_t>(length_ - count));
    }
  }
  setLength(count);
  return true;
}

TnString& TnString::operator=(const TnString& other) {
  assign(other);
  return *this;
}

TnString& TnString::operator=(TnString&& other) noexcept {
  if (&other == this) return *this;
  releaseBuffer();
  takeStorage(other);
  return *this;
}

TnString& TnString::operator=(const TnString* other) {
  if (other != nullptr) assign(*other);
  return *this;
}

TnString& TnString::operator=(const char* text) {
  assign(text);
  return *this;
}

TnString& TnString::operator=(int value) {
  setInt(value);
  return *this;
}

TnString& TnString::operator=(double value) {
  clear();
  appendFloat(value);
  return *this;
}

void TnString::setInt(int value) {
  clear();
  appendInt(value);
}

void TnString::setFloat(double value) {
  char scratch[kFloatScratch];
  const int written = std::snprintf(scratch, sizeof scratch, "%f", value);
  assignBytes(scratch, formattedLength(written));
}

void TnString::clear() {
  if (capacity_ == 0) return;
  if (secure_) zeroBytes(data(), static_cast<std::size_t>(length_));
  setLength(0);
}

void TnString::appendChar(char c) {
  if (capacity_ < int64_t{length_} + 2 && !makeRoom(charGrowth(length_))) return;
  data()[length_] = c;
  setLength(int64_t{length_} + 1);
}

void TnString::append(const char* bytes, int32_t count) {
  if (bytes == nullptr || count <= 0) return;
  const int64_t newLength = int64_t{length_} + count;
  if (capacity_ >= newLength + 1) {
    std::memmove(data() + length_, bytes, static_cast<std::size_t>(count));
  } else {
    const int64_t size = appendGrowth(newLength);
    char* fresh = copyIntoNew(size);
    if (fresh == nullptr) return;
    // The source may lie inside the current buffer (a string appended to itself), so it is
    // copied before that buffer is released.
    std::memcpy(fresh + length_, bytes, static_cast<std::size_t>(count));
    adoptBuffer(fresh, size);
  }
  setLength(newLength);
}

void TnString::append(const char* text) {
  if (text == nullptr) return;
  const std::size_t count = std::strlen(text);
  if (count > INT32_MAX) return;
  append(text, static_cast<int32_t>(count));
}

void TnString::appendInt(int value) {
  char scratch[kIntScratch];
  const char* end = std::to_chars(scratch, scratch + sizeof scratch, value).ptr;
  append(scratch, static_cast<int32_t>(end - scratch));
}

void TnString::appendFloat(double value) {
  char scratch[kFloatScratch];
  const int written = std::snprintf(scratch, sizeof scratch, "%f", value);
  append(scratch, formattedLength(written));
}

// As "%0*d" writes it: the sign, then zeros up to the width, then the digits.
void TnString::appendZeroPadded(int value, int width) {
  char digits[kIntScratch];
  const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
  char* digitsEnd = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const int digitCount = static_cast<int>(digitsEnd - digits);
  const int signCount = value < 0 ? 1 : 0;
  const int zeros = std::max(0, std::clamp(width, 0, kMaxZeroPadWidth) - signCount - digitCount);
  char scratch[kIntScratch * 2];
  char* p = scratch;
  if (value < 0) *p++ = '-';
  p = std::fill_n(p, zeros, '0');
  p = std::copy(digits, digitsEnd, p);
  append(scratch, static_cast<int32_t>(p - scratch));
}

void TnString::appendPadded(int value, int width, char pad) {
  char digits[kIntScratch];
  const int count = formattedLength(std::snprintf(digits, sizeof digits, "%d", value));
  const int64_t padCount = std::max<int64_t>(0, int64_t{width} - count);
  const int64_t newLength = int64_t{length_} + padCount + count;
  // One growth for padding and digits together, so a huge width is refused up front.
  if (capacity_ < newLength + 1 && !makeRoom(appendGrowth(newLength))) return;
  std::memset(data() + length_, pad, static_cast<std::size_t>(padCount));
  std::memcpy(data() + length_ + padCount, digits, static_cast<std::size_t>(count));
  setLength(newLength);
}

void TnString::appendHexByte(uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char pair[2] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
  append(pair, 2);
}

TnString& TnString::operator+=(char c) {
  appendChar(c);
  return *this;
}

TnString& TnString::operator+=(const TnString& other) {
  append(other.data(), other.length_);
  return *this;
}

TnString& TnString::operator+=(const TnString* other) {
  if (other != nullptr) *this += *other;
  return *this;
}

TnString& TnString::operator+=(const char* text) {
  append(text);
  return *this;
}

char TnString::charAt(int32_t position) const {
  if (position < 0 || position >= length_) return 0;
  return data()[position];
}

void TnString::setCharAt(int32_t position, char c) {
  if (position < 0 || position >= length_) return;
  data()[position] = c;
}

char* TnString::duplicate() const {
  char* copy = new (std::nothrow) char[static_cast<std::size_t>(length_) + 1];
  if (copy == nullptr) return nullptr;
  if (length_ > 0) std::memcpy(copy, data(), static_cast<std::size_t>(length_));
  copy[length_] = 0;
  return copy;
}

// Bytes a plain text left past its end are wiped once, when it turns secure, so that from then
// on nothing past the end needs wiping again.
TnString& TnString::setSecure(bool secure) {
  if (secure && !secure_ && capacity_ > length_ + 1) {
    zeroBytes(data() + length_ + 1, static_cast<std::size_t>(capacity_ - length_ - 1));
  }
  secure_ = secure;
  return *this;
}

void TnString::wipe() {
  if (capacity_ > 0) zeroBytes(data(), static_cast<std::size_t>(capacity_));
}

bool TnString::allocate(int32_t size) {
  if (size > kInlineCapacity) {
    char* fresh = newBuffer(size);
    if (fresh == nullptr) return false;
    adoptBuffer(fresh, size);
  } else {
    releaseBuffer();
    adoptBuffer(inline_, kInlineCapacity);
  }
  // The old text is gone, so the length must not claim it.
  setLength(0);
  return true;
}

bool TnString::reserve(int32_t length) {
  if (length < 0 || capacity_ >= int64_t{length} + 1) return true;
  return makeRoom(int64_t{length} + 1);
}

void TnString::truncate(int32_t length) {
  if (length < 0 || length >= length_) return;
  if (secure_) zeroBytes(data() + length, static_cast<std::size_t>(length_ - length));
  setLength(length);
}

bool TnString::equals(const TnString& other, int mode) const {
  if (length_ != other.length_) return false;
  if (length_ == 0) return true;
  if (mode == 0) return *this == other;
  if (mode != 1) return false;
  const char* mine = data();
  const char* theirs = other.data();
  for (int32_t i = 0; i < length_; ++i) {
    if (lowerAscii(mine[i]) != lowerAscii(theirs[i])) return false;
  }
  return true;
}

bool TnString::operator==(const TnString& other) const {
  if (length_ != other.length_) return false;
  return length_ == 0 || std::strcmp(data(), other.data()) == 0;
}

int TnString::compare(const TnString& other) const {
  if (length_ == 0) return other.length_ == 0 ? 0 : -1;
  if (other.length_ == 0) return 1;
  const int order = std::strcmp(data(), other.data());
  return (order > 0) - (order < 0);
}

bool TnString::operator<(const TnString& other) const {
  if (other.length_ == 0) return false;
  if (length_ == 0) return true;
  return std::strcmp(data(), other.data()) < 0;
}

bool TnString::matchesAt(int32_t position, const TnString& pattern) const {
  // Like operator== on the run of pattern-length bytes at `position`: the run must be complete,
  // and the bytes are compared up to the first NUL.
  if (int64_t{position} + pattern.length_ > length_) return false;
  return std::strncmp(data() + position, pattern.data(),
                      static_cast<std::size_t>(pattern.length_)) == 0;
}

bool TnString::contains(const TnString& needle) const {
  if (needle.length_ == 0) return true;
  const char* text = data();
  const char first = needle.data()[0];
  for (int32_t i = 0; i < length_; ++i) {
    if (text[i] == first && matchesAt(i, needle)) return true;
  }
  return false;
}

bool TnString::containsChar(char c) const {
  return length_ > 0 && std::memchr(data(), c, static_cast<std::size_t>(length_)) != nullptr;
}

bool TnString::hasLineBreak() const { return containsChar('\n') || containsChar('\r'); }

bool TnString::hasWhitespace() const {
  return containsChar(' ') || containsChar('\t') || hasLineBreak();
}

bool TnString::isInteger() const {
  if (length_ == 0) return false;
  const char* text = data();
  if (!isDigit(text[0]) && text[0] != '-') return false;
  return std::all_of(text + 1, text + length_, isDigit);
}

bool TnString::isNumber() const {
  if (length_ == 0) return false;
  const char* text = data();
  const char first = text[0];
  if (!isDigit(first) && first != '-' && first != '+' && first != '.') return false;
  int points = first == '.' ? 1 : 0;
  for (int32_t i = 1; i < length_; ++i) {
    if (text[i] == '.') {
      ++points;
    } else if (!isDigit(text[i])) {
      return false;
    }
  }
  return points <= 1;
}

int TnString::toInt() const {
  // strtol reads what atoi reads, but saturates instead of overflowing.
  const long value = std::strtol(cStr(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double TnString::toDouble() const { return std::strtod(cStr(), nullptr); }

uint8_t TnString::hexByte() const {
  if (length_ == 0) return 0;
  const char* text = data();
  if (length_ == 1) return static_cast<uint8_t>(hexDigitValue(text[0]));
  return static_cast<uint8_t>((hexDigitValue(text[0]) << 4) | hexDigitValue(text[1]));
}

uint32_t TnString::hexValue() const {
  uint32_t value = 0;
  const char* text = data();
  for (int32_t i = 0; i < length_; ++i) value = (value << 4) | hexDigitValue(text[i]);
  return value;
}

TnString TnString::printable() const {
  TnString result;
  result.setSecure(secure_);
  const char* text = data();
  for (int32_t i = 0; i < length_; ++i) {
    if (isPrintableByte(text[i])) result.appendChar(text[i]);
  }
  return result;
}

TnString TnString::replaceAll(const TnString& pattern, const TnString& replacement) const {
  TnString result;
  result.setSecure(secure_);
  if (pattern.length_ == 0) {
    result.append(data(), length_);
    return result;
  }
  const char* text = data();
  const char first = pattern.data()[0];
  int32_t i = 0;
  while (i < length_) {
    if (text[i] == first && matchesAt(i, pattern)) {
      result += replacement;
      i += pattern.length_;
    } else {
      result.appendChar(text[i]);
      ++i;
    }
  }
  return result;
}

void TnString::dump() const {
  std::printf("TnString:\n\tsize: %d\n\tlength: %d\n", capacity_, length_);
  // A secret must not end up in a log through a debugging aid.
  if (secure_) {
    std::printf("\tdata: <secure>\n");
  } else {
    std::printf("\tdata: '%s'\n", cStr());
  }
}

bool TnString::makeRoom(int64_t size) {
  char* fresh = copyIntoNew(size);
  if (fresh == nullptr) return false;
  adoptBuffer(fresh, size);
  return true;
}

// The inline buffer when the size fits it, else a new heap block; null when memory is short.
// Callers ask for a size that fits inline only while the string has no buffer.
char* TnString::newStorage(int64_t size) {
  return size <= kInlineCapacity ? inline_ : newBuffer(size);
}

char* TnString::copyIntoNew(int64_t size) {
  char* fresh = newStorage(size);
  if (fresh != nullptr && length_ > 0) {
    std::memcpy(fresh, data(), static_cast<std::size_t>(length_));
  }
  return fresh;
}

// Takes the fresh buffer (the inline one only while there is none yet), after the text the
// caller wanted kept was copied into it.
void TnString::adoptBuffer(char* fresh, int64_t size) {
  if (fresh == inline_) {
    capacity_ = kInlineCapacity;
    return;
  }
  releaseBuffer();
  heap_ = fresh;
  capacity_ = static_cast<int32_t>(size);
}

// Back to no buffer: the inline one holds the empty text again.
void TnString::releaseBuffer() {
  if (capacity_ == 0) return;
  if (secure_) wipe();
  if (onHeap()) delete[] heap_;
  inline_[0] = 0;
  capacity_ = 0;
}

// Moves the other's text here, this string having no buffer: a heap block changes hands, an
// inline text is copied (and wiped from the other when secure). The other is left without one.
void TnString::takeStorage(TnString& other) {
  secure_ = other.secure_;
  length_ = other.length_;
  capacity_ = other.capacity_;
  if (other.onHeap()) {
    heap_ = other.heap_;
    other.inline_[0] = 0;
    other.capacity_ = 0;
  } else {
    std::memcpy(inline_, other.inline_, static_cast<std::size_t>(other.length_) + 1);
    other.releaseBuffer();
  }
  other.length_ = 0;
}

void TnString::setLength(int64_t length) {
  length_ = static_cast<int32_t>(length);
  data()[length_] = 0;
}

std::ostream& operator<<(std::ostream& out, const TnString& text) { return out << text.cStr(); }

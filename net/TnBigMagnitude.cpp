#include "net/TnBigMagnitude.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/PlatformExit.h"

namespace {

// More words than any value of the cipher needs by far (128 megabytes): their bit count, doubled
// for a Montgomery product, still fits 32 bits. A request beyond it can only come from a runaway
// size computation.
constexpr uint64_t kMaxWords = uint64_t{1} << 25;

[[noreturn]] void exitOutOfMemory() {
  std::fputs("ERROR: out of memory for a big integer\n", stderr);
  platformExitProcess(1);
}

// A zeroed array; a value that cannot get its words leaves the process unable to compute.
uint32_t* newWords(uint64_t count) {
  if (count > kMaxWords) exitOutOfMemory();
  auto* words = new (std::nothrow) uint32_t[static_cast<size_t>(count)]();
  if (words == nullptr) exitOutOfMemory();
  return words;
}

// Zeroes words about to be freed or left unused. The empty assembly statement that may read all
// memory keeps the compiler from dropping the stores as dead, as it could drop a plain memset
// before delete[]; the stores themselves stay whole-word and vectorisable.
void wipeWords(uint32_t* words, uint32_t count) {
  if (words == nullptr || count == 0) return;
  std::memset(words, 0, size_t{count} * sizeof(uint32_t));
  asm volatile("" : : "r"(words) : "memory");
}

uint32_t lowHalf(uint64_t value) { return static_cast<uint32_t>(value); }
uint32_t highHalf(uint64_t value) { return static_cast<uint32_t>(value >> 32); }

}  // namespace

bool readHexDigit(char c, uint32_t& value) {
  if (c >= '0' && c <= '9') {
    value = static_cast<uint32_t>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<uint32_t>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<uint32_t>(c - 'A' + 10);
  } else {
    return false;
  }
  return true;
}

TnBigMagnitude::TnBigMagnitude(const TnBigMagnitude& other) { copyFrom(other); }

TnBigMagnitude::TnBigMagnitude(TnBigMagnitude&& other) noexcept
    : used_(std::exchange(other.used_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      words_(std::exchange(other.words_, nullptr)) {}

TnBigMagnitude& TnBigMagnitude::operator=(const TnBigMagnitude& other) {
  copyFrom(other);
  return *this;
}

TnBigMagnitude& TnBigMagnitude::operator=(TnBigMagnitude&& other) noexcept {
  if (&other == this) return *this;
  release();
  used_ = std::exchange(other.used_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  words_ = std::exchange(other.words_, nullptr);
  return *this;
}

TnBigMagnitude::~TnBigMagnitude() { release(); }

void TnBigMagnitude::release() {
  wipeWords(words_, capacity_);
  delete[] words_;
  words_ = nullptr;
  capacity_ = 0;
  used_ = 0;
}

void TnBigMagnitude::growTo(uint32_t n) {
  if (n <= capacity_) return;
  uint32_t* fresh = newWords(n);
  std::copy(words_, words_ + used_, fresh);
  adopt(fresh, n, used_);
}

void TnBigMagnitude::adopt(uint32_t* words, uint32_t capacity, uint32_t used) {
  wipeWords(words_, capacity_);
  delete[] words_;
  words_ = words;
  capacity_ = capacity;
  used_ = used;
  trim();
}

void TnBigMagnitude::trim() {
  while (used_ > 0 && words_[used_ - 1] == 0) --used_;
}

void TnBigMagnitude::reserve(uint32_t n) { growTo(n); }

void TnBigMagnitude::setWord(uint32_t i, uint32_t value) {
  if (i >= capacity_) {
    if (value == 0) return;
    growTo(i + 1);
  }
  // Words between the old count and i are 0 already: nothing beyond the count is ever non-zero.
  words_[i] = value;
  if (i >= used_) used_ = i + 1;
  trim();
}

void TnBigMagnitude::setSmall(uint32_t value) {
  setZero();
  setWord(0, value);
}

void TnBigMagnitude::setZero() {
  wipeWords(words_, capacity_);
  used_ = 0;
}

void TnBigMagnitude::copyFrom(const TnBigMagnitude& other) {
  if (&other == this) return;
  growTo(other.used_);
  std::copy(other.words_, other.words_ + other.used_, words_);
  if (used_ > other.used_) wipeWords(words_ + other.used_, used_ - other.used_);
  used_ = other.used_;
}

uint32_t TnBigMagnitude::bitLength() const {
  if (used_ == 0) return 0;
  return (used_ - 1) * 32 + static_cast<uint32_t>(std::bit_width(words_[used_ - 1]));
}

int TnBigMagnitude::compare(const TnBigMagnitude& other) const {
  if (used_ != other.used_) return used_ < other.used_ ? -1 : 1;
  for (uint32_t i = used_; i-- > 0;) {
    if (words_[i] != other.words_[i]) return words_[i] < other.words_[i] ? -1 : 1;
  }
  return 0;
}

void TnBigMagnitude::add(const TnBigMagnitude& other) {
  const uint32_t otherUsed = other.used_;
  const uint32_t count = std::max(used_, otherUsed) + 1;
  growTo(count);
  // Read through `other` only below its count, which growing this value (perhaps `other` itself)
  // does not change.
  uint64_t carry = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t sum = uint64_t{words_[i]} + other.word(i) + carry;
    words_[i] = lowHalf(sum);
    carry = sum >> 32;
  }
  used_ = count;
  trim();
}

void TnBigMagnitude::subtract(const TnBigMagnitude& other) {
  uint64_t borrow = 0;
  for (uint32_t i = 0; i < used_; ++i) {
    const uint64_t difference = uint64_t{words_[i]} - other.word(i) - borrow;
    words_[i] = lowHalf(difference);
    borrow = (difference >> 63) & 1;
  }
  trim();
}

void TnBigMagnitude::shiftLeft(uint32_t bits) {
  if (used_ == 0 || bits == 0) return;
  const uint32_t wordShift = bits / 32;
  const uint32_t bitShift = bits % 32;
  const uint64_t count = uint64_t{used_} + wordShift + 1;
  if (count > kMaxWords) exitOutOfMemory();
  growTo(static_cast<uint32_t>(count));
  for (uint32_t i = static_cast<uint32_t>(count); i-- > 0;) {
    const uint32_t from = i - wordShift;
    const uint32_t high = i >= wordShift ? word(from) : 0;
    const uint32_t low = i >= wordShift + 1 ? word(from - 1) : 0;
    words_[i] = bitShift == 0 ? high : (high << bitShift) | (low >> (32 - bitShift));
  }
  used_ = static_cast<uint32_t>(count);
  trim();
}

void TnBigMagnitude::shiftRight(uint32_t bits) {
  if (used_ == 0 || bits == 0) return;
  const uint32_t wordShift = bits / 32;
  const uint32_t bitShift = bits % 32;
  if (wordShift >= used_) {
    setZero();
    return;
  }
  const uint32_t count = used_ - wordShift;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t low = words_[i + wordShift];
    const uint32_t high = word(i + wordShift + 1);
    words_[i] = bitShift == 0 ? low : (low >> bitShift) | (high << (32 - bitShift));
  }
  wipeWords(words_ + count, used_ - count);
  used_ = count;
  trim();
}

void TnBigMagnitude::keepLowBits(uint32_t bits) {
  const uint32_t whole = bits / 32;
  if (whole >= used_) return;
  const uint32_t partial = bits % 32;
  const uint32_t kept = whole + (partial != 0 ? 1 : 0);
  if (partial != 0) words_[whole] &= (uint32_t{1} << partial) - 1;
  wipeWords(words_ + kept, used_ - kept);
  trim();
}

void TnBigMagnitude::multiplySmall(uint32_t factor, uint32_t addend) {
  growTo(used_ + 1);
  uint64_t carry = addend;
  for (uint32_t i = 0; i < used_; ++i) {
    const uint64_t product = uint64_t{words_[i]} * factor + carry;
    words_[i] = lowHalf(product);
    carry = highHalf(product);
  }
  words_[used_] = static_cast<uint32_t>(carry);
  ++used_;
  trim();
}

void TnBigMagnitude::multiply(const TnBigMagnitude& a, const TnBigMagnitude& b) {
  multiplyLow(a, b, a.bitLength() + b.bitLength());
}

void TnBigMagnitude::multiplyLow(const TnBigMagnitude& a, const TnBigMagnitude& b, uint32_t bits) {
  if (this == &a || this == &b) {
    TnBigMagnitude product;
    product.multiplyLow(a, b, bits);
    *this = std::move(product);
    return;
  }
  const uint32_t count = bits / 32 + (bits % 32 != 0 ? 1 : 0);
  setZero();
  growTo(count);
  uint32_t* out = words_;
  const uint32_t* bWords = b.words_;
  for (uint32_t i = 0; i < a.used_ && i < count; ++i) {
    const uint64_t factor = a.words_[i];
    // Row i reaches word i + b.used_ - 1, and no further than the result's top word.
    const uint32_t columns = std::min(b.used_, count - i);
    uint32_t* row = out + i;
    uint64_t carry = 0;
    for (uint32_t j = 0; j < columns; ++j) {
      const uint64_t sum = factor * bWords[j] + row[j] + carry;
      row[j] = lowHalf(sum);
      carry = highHalf(sum);
    }
    // No earlier row wrote as far as word i + columns.
    if (i + columns < count) row[columns] = static_cast<uint32_t>(carry);
  }
  if (bits % 32 != 0 && count > 0) words_[count - 1] &= (uint32_t{1} << (bits % 32)) - 1;
  used_ = count;
  trim();
}

void TnBigMagnitude::divide(const TnBigMagnitude& dividend, const TnBigMagnitude& divisor,
                            TnBigMagnitude& remainder) {
  TnBigMagnitude rest(dividend);
  TnBigMagnitude quotient;
  if (!divisor.isZero() && rest.compare(divisor) >= 0) {
    // Shift-and-subtract from the highest quotient bit down: the divisor is lined up under the
    // top of the rest and moves right one bit per step.
    TnBigMagnitude shifted(divisor);
    uint32_t shift = rest.bitLength() - divisor.bitLength();
    shifted.shiftLeft(shift);
    if (shifted.compare(rest) > 0) {
      shifted.shiftRight1();
      --shift;
    }
    for (uint32_t bit = shift + 1; bit-- > 0;) {
      if (rest.compare(shifted) >= 0) {
        rest.subtract(shifted);
        quotient.setBit(bit);
      }
      shifted.shiftRight1();
    }
  }
  *this = std::move(quotient);
  remainder = std::move(rest);
}

uint32_t TnBigMagnitude::remainderSmall(uint32_t divisor) const {
  if (divisor == 0) return 0;
  uint64_t rest = 0;
  for (uint32_t i = used_; i-- > 0;) rest = ((rest << 32) | words_[i]) % divisor;
  return static_cast<uint32_t>(rest);
}

void TnBigMagnitude::setBytes(const unsigned char* bytes, uint32_t count) {
  setZero();
  growTo(count / 4 + 1);
  for (uint32_t k = 0; k < count; ++k) {
    // Byte k counted from the last, the least significant.
    const uint32_t fromEnd = count - 1 - k;
    words_[fromEnd / 4] |= uint32_t{bytes[k]} << (8 * (fromEnd % 4));
  }
  used_ = count / 4 + 1;
  trim();
}

void TnBigMagnitude::setHexDigits(const char* text, uint32_t count) {
  setZero();
  uint32_t digit = 0;
  uint32_t digits = 0;
  for (uint32_t i = 0; i < count; ++i) digits += readHexDigit(text[i], digit) ? 1 : 0;
  growTo(digits / 8 + 1);
  // Digit k counted from the last, the least significant.
  uint32_t fromEnd = 0;
  for (uint32_t i = count; i-- > 0;) {
    if (!readHexDigit(text[i], digit)) continue;
    words_[fromEnd / 8] |= digit << (4 * (fromEnd % 8));
    ++fromEnd;
  }
  used_ = digits / 8 + 1;
  trim();
}

void TnBigMagnitude::setBit(uint32_t n) {
  setWord(n / 32, word(n / 32) | (uint32_t{1} << (n % 32)));
}

// The unsigned value under the password cipher's big integers: words of 32 bits, least
// significant first, and the count of significant words (0 for the value 0). It owns its word
// array, which grows to exactly the words an operation needs, and zeroes every word it gives up,
// so that no key or password value is left in freed memory.
//
// Invariants: when used() > 0 the word at used() - 1 is not 0, and every word of the array at or
// beyond used() is 0.
#pragma once

#include <cstdint>

// The value of a hexadecimal digit of either case; false for any other character.
bool readHexDigit(char c, uint32_t& value);

class TnBigMagnitude {
 public:
  TnBigMagnitude() = default;
  TnBigMagnitude(const TnBigMagnitude& other);
  TnBigMagnitude(TnBigMagnitude&& other) noexcept;
  TnBigMagnitude& operator=(const TnBigMagnitude& other);
  TnBigMagnitude& operator=(TnBigMagnitude&& other) noexcept;
  ~TnBigMagnitude();

  // Word i; 0 at and beyond used().
  uint32_t word(uint32_t i) const { return i < used_ ? words_[i] : 0; }
  // Writes word i, growing the array to i + 1 words for a non-zero value beyond the capacity (a
  // zero value there changes nothing); leading zero words are trimmed afterwards.
  void setWord(uint32_t i, uint32_t value);
  // Room for n words, the value unchanged.
  void reserve(uint32_t n);
  void setSmall(uint32_t value);
  // Zeroes every allocated word; the value becomes 0 and the array stays.
  void setZero();
  void copyFrom(const TnBigMagnitude& other);

  uint32_t used() const { return used_; }
  bool isZero() const { return used_ == 0; }
  uint32_t lowWord() const { return word(0); }
  bool testBit(uint32_t n) const { return ((word(n / 32) >> (n % 32)) & 1) != 0; }
  // The index of the highest set bit plus one; 0 for the value 0.
  uint32_t bitLength() const;
  // -1, 0 or 1.
  int compare(const TnBigMagnitude& other) const;

  // Arithmetic in place. The operands may be this value itself.
  void add(const TnBigMagnitude& other);
  // REQUIRES: other is not larger than this value.
  void subtract(const TnBigMagnitude& other);
  void shiftLeft1() { shiftLeft(1); }
  void shiftRight1() { shiftRight(1); }
  void shiftLeft(uint32_t bits);
  void shiftRight(uint32_t bits);
  // value = value mod 2^bits.
  void keepLowBits(uint32_t bits);
  // value = value * factor + addend.
  void multiplySmall(uint32_t factor, uint32_t addend);

  // This value becomes a * b. The operands may be this value itself.
  void multiply(const TnBigMagnitude& a, const TnBigMagnitude& b);
  // This value becomes (a * b) mod 2^bits: a schoolbook product over the low words only.
  void multiplyLow(const TnBigMagnitude& a, const TnBigMagnitude& b, uint32_t bits);
  // This value becomes dividend / divisor and `remainder` the rest. A divisor of 0 gives the
  // quotient 0 and the dividend as remainder, so that dividend = quotient * divisor + remainder
  // still holds. Any of the values may be the same object, except this and `remainder`.
  void divide(const TnBigMagnitude& dividend, const TnBigMagnitude& divisor,
              TnBigMagnitude& remainder);
  // The value modulo a one-word divisor; 0 for the divisor 0.
  uint32_t remainderSmall(uint32_t divisor) const;

  // The value of `count` bytes, the first the most significant.
  void setBytes(const unsigned char* bytes, uint32_t count);
  // The value of the hexadecimal digits among `count` characters, the first the most
  // significant; every other character is skipped.
  void setHexDigits(const char* text, uint32_t count);
  // Sets bit n, growing the array as needed.
  void setBit(uint32_t n);

 private:
  // Room for n words with the value kept; the new words are 0.
  void growTo(uint32_t n);
  // Takes over another array (of `capacity` words holding `used` significant ones), zeroing and
  // freeing the old one, then trims.
  void adopt(uint32_t* words, uint32_t capacity, uint32_t used);
  void trim();
  void release();

  uint32_t used_ = 0;
  uint32_t capacity_ = 0;
  uint32_t* words_ = nullptr;
};

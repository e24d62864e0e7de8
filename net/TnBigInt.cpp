/*
 * Sign-and-magnitude arithmetic: each operator works on the magnitude through TnBigMagnitude and
 * settles the sign separately, and the binary operators copy the left operand and apply the
 * compound form. Text input ignores any sign and leaves a non-negative value; hexadecimal output
 * walks the words from the top.
 */
#include "net/TnBigInt.h"

#include <cstdio>
#include <utility>

namespace {

// Decimal digits are taken nine at a time, the most that one word holds.
constexpr uint32_t kDecimalChunkFactor = 1'000'000'000;

// A negative count is read as zero characters, so the value becomes 0.
uint32_t textLength(int32_t count) { return count > 0 ? static_cast<uint32_t>(count) : 0; }

}  // namespace

TnBigInt::TnBigInt(uint32_t value) { magnitude_.setSmall(value); }

int TnBigInt::compare(const TnBigInt& other) const {
  const bool negative = isNegative();
  // Operands of different sign are ordered by sign alone; for two negatives the magnitude order is
  // reversed, so -5 against -3 gives -1.
  if (negative != other.isNegative()) return negative ? -1 : 1;
  const int byMagnitude = magnitude_.compare(other.magnitude_);
  return negative ? -byMagnitude : byMagnitude;
}

void TnBigInt::addSigned(const TnBigInt& other, bool subtracting) {
  // Subtracting is adding with the other's sign flipped. Example: 3 - 5 makes otherNegative true;
  // the magnitudes give 3 < 5, so the result is 5 - 3 = 2 with the other's sign, -2.
  const bool otherNegative = other.negative_ != subtracting;
  if (negative_ == otherNegative) {
    magnitude_.add(other.magnitude_);
    return;
  }
  if (magnitude_.compare(other.magnitude_) >= 0) {
    magnitude_.subtract(other.magnitude_);
    return;
  }
  TnBigMagnitude larger(other.magnitude_);
  larger.subtract(magnitude_);
  magnitude_ = std::move(larger);
  negative_ = otherNegative;
}

void TnBigInt::divideBy(const TnBigInt& other, bool keepRemainder) {
  TnBigMagnitude quotient;
  TnBigMagnitude remainder;
  quotient.divide(magnitude_, other.magnitude_, remainder);
  if (keepRemainder) {
    magnitude_ = std::move(remainder);
    return;
  }
  // The remainder path keeps the sign, so a remainder follows the dividend; a zero divisor gives a
  // non-negative zero quotient.
  negative_ = other.isZero() ? false : negative_ != other.negative_;
  magnitude_ = std::move(quotient);
}

TnBigInt& TnBigInt::operator+=(const TnBigInt& other) {
  addSigned(other, false);
  return *this;
}

TnBigInt& TnBigInt::operator-=(const TnBigInt& other) {
  addSigned(other, true);
  return *this;
}

TnBigInt& TnBigInt::operator*=(const TnBigInt& other) {
  // The product is built in a separate magnitude when an operand is this value, so squaring in
  // place is allowed.
  magnitude_.multiply(magnitude_, other.magnitude_);
  negative_ = negative_ != other.negative_;
  return *this;
}

TnBigInt& TnBigInt::operator/=(const TnBigInt& other) {
  divideBy(other, false);
  return *this;
}

TnBigInt& TnBigInt::operator%=(const TnBigInt& other) {
  divideBy(other, true);
  return *this;
}

TnBigInt TnBigInt::operator+(const TnBigInt& other) const { return TnBigInt(*this) += other; }
TnBigInt TnBigInt::operator-(const TnBigInt& other) const { return TnBigInt(*this) -= other; }
TnBigInt TnBigInt::operator*(const TnBigInt& other) const { return TnBigInt(*this) *= other; }
TnBigInt TnBigInt::operator/(const TnBigInt& other) const { return TnBigInt(*this) /= other; }
TnBigInt TnBigInt::operator%(const TnBigInt& other) const { return TnBigInt(*this) %= other; }

int32_t TnBigInt::fromHex(const TnString& text) { return fromHex(text.cStr(), text.length()); }

int32_t TnBigInt::fromHex(const char* bytes, int32_t count) {
  negative_ = false;
  magnitude_.setHexDigits(bytes, textLength(count));
  return count;
}

int32_t TnBigInt::fromDecimal(const TnString& text) {
  negative_ = false;
  magnitude_.setZero();
  uint32_t chunk = 0;
  uint32_t factor = 1;
  for (int32_t i = 0; i < text.length(); ++i) {
    const char c = text.charAt(i);
    if (c < '0' || c > '9') continue;
    chunk = chunk * 10 + static_cast<uint32_t>(c - '0');
    factor *= 10;
    // After nine digits the chunk is folded in as magnitude * 10^9 + chunk; "12345678901" folds
    // 123456789 first, then the last two digits as 123456789 * 100 + 1.
    if (factor == kDecimalChunkFactor) {
      magnitude_.multiplySmall(factor, chunk);
      chunk = 0;
      factor = 1;
    }
  }
  // Leftover digits scale the value by 10 to their count, not by a full 10^9.
  if (factor > 1) magnitude_.multiplySmall(factor, chunk);
  return text.length();
}

TnBigInt& TnBigInt::fromBytes(const TnString& text) {
  return fromBytes(text.cStr(), text.length());
}

TnBigInt& TnBigInt::fromBytes(const char* bytes, int32_t count) {
  negative_ = false;
  magnitude_.setBytes(reinterpret_cast<const unsigned char*>(bytes), textLength(count));
  return *this;
}

TnString& TnBigInt::toHex(TnString& out) const {
  out.clear();
  appendHex(out, 0);
  return out;
}

void TnBigInt::appendHex(TnString& out, int32_t minDigits) const {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (negative_) out.appendChar('-');
  const uint32_t used = magnitude_.used();
  // Every word prints all eight digits, so 0x1f comes out as 0000001f; with minDigits 10, two more
  // zeros go in front, after any minus sign.
  const int64_t digits = used == 0 ? 1 : int64_t{used} * 8;
  for (int64_t pad = minDigits - digits; pad > 0; --pad) out.appendChar('0');
  if (used == 0) {
    out.appendChar('0');
    return;
  }
  char word[8];
  for (uint32_t i = used; i-- > 0;) {
    const uint32_t value = magnitude_.word(i);
    // k = 0 takes bits 28 to 31, so each word's digits come out most significant first.
    for (int k = 0; k < 8; ++k) word[k] = kDigits[(value >> (28 - 4 * k)) & 0xF];
    out.append(word, 8);
  }
  // The digits may be those of a password.
  zeroBytes(word, sizeof word);
}

void TnBigInt::printHex() const {
  TnString text;
  toHex(text);
  std::fwrite(text.cStr(), 1, static_cast<size_t>(text.length()), stdout);
  std::fputc('\n', stdout);
}

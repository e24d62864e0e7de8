// A signed integer of any size for the password cipher: a magnitude that it owns and a negative
// flag. Arithmetic truncates toward zero: a quotient's sign is the exclusive or of the signs, a
// remainder has the sign of the dividend. Division by zero gives the quotient 0 and leaves the
// dividend as remainder.
//
// A zero may carry the negative flag (0 - 0 with negative operands, say): it compares as not
// negative, and its hexadecimal text starts with "-".
//
// Texts: hexadecimal in (digits of either case, every other character skipped, no sign) and out
// (eight lower-case digits per word), decimal in, and a byte text read as a base-256 number.
// Passwords pass through these values; their magnitudes are wiped when freed, and the texts the
// cipher keeps of them are secure strings.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "net/TnBigMagnitude.h"

class TnBigInt {
 public:
  TnBigInt() = default;
  explicit TnBigInt(uint32_t value);

  bool isZero() const { return magnitude_.isZero(); }
  // The flag set on a value that is not zero.
  bool isNegative() const { return negative_ && !isZero(); }
  uint32_t lowWord() const { return magnitude_.lowWord(); }
  const TnBigMagnitude& magnitude() const { return magnitude_; }
  TnBigMagnitude& magnitude() { return magnitude_; }
  void setNegative(bool negative) { negative_ = negative; }

  // -1, 0 or 1 in signed order.
  int compare(const TnBigInt& other) const;
  bool operator==(const TnBigInt& other) const { return compare(other) == 0; }
  bool operator!=(const TnBigInt& other) const { return compare(other) != 0; }
  bool operator<(const TnBigInt& other) const { return compare(other) < 0; }
  bool operator>(const TnBigInt& other) const { return compare(other) > 0; }
  bool operator<=(const TnBigInt& other) const { return compare(other) <= 0; }
  bool operator>=(const TnBigInt& other) const { return compare(other) >= 0; }

  TnBigInt& operator+=(const TnBigInt& other);
  TnBigInt& operator-=(const TnBigInt& other);
  TnBigInt& operator*=(const TnBigInt& other);
  TnBigInt& operator/=(const TnBigInt& other);
  TnBigInt& operator%=(const TnBigInt& other);
  TnBigInt operator+(const TnBigInt& other) const;
  TnBigInt operator-(const TnBigInt& other) const;
  TnBigInt operator*(const TnBigInt& other) const;
  TnBigInt operator/(const TnBigInt& other) const;
  TnBigInt operator%(const TnBigInt& other) const;

  // Reads the hexadecimal digits of the text as a non-negative value, skipping every other
  // character; returns the length of the text.
  int32_t fromHex(const TnString& text);
  int32_t fromHex(const char* bytes, int32_t count);
  // The same with decimal digits.
  int32_t fromDecimal(const TnString& text);
  // The bytes of the text as a base-256 number, the first byte the most significant.
  TnBigInt& fromBytes(const TnString& text);
  TnBigInt& fromBytes(const char* bytes, int32_t count);

  // Replaces the text by "-" when the flag is set, then "0" for zero, else every word from the
  // most significant down as eight lower-case hexadecimal digits; returns it.
  TnString& toHex(TnString& out) const;
  // Appends the same digits, with zeros in front up to `minDigits` digits.
  void appendHex(TnString& out, int32_t minDigits) const;
  // The hexadecimal text and a line break on standard output; never for a secret.
  void printHex() const;

 private:
  // this + other, or this - other when `subtracting`: the signs decide whether the magnitudes
  // are added or the smaller is taken from the larger.
  void addSigned(const TnBigInt& other, bool subtracting);
  void divideBy(const TnBigInt& other, bool keepRemainder);

  TnBigMagnitude magnitude_;
  bool negative_ = false;
};

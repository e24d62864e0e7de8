#include "net/TnModular.h"

#include <utility>

namespace {

bool isPositive(const TnBigInt& value) { return !value.isZero() && !value.isNegative(); }

bool isOddPositive(const TnBigInt& value) {
  return isPositive(value) && (value.lowWord() & 1) != 0;
}

// The value taken into 0 to modulus - 1. REQUIRES: a positive modulus.
TnBigInt reduced(const TnBigInt& value, const TnBigInt& modulus) {
  TnBigInt rest = value % modulus;
  if (rest.isNegative()) rest += modulus;
  rest.setNegative(false);
  return rest;
}

// Square and multiply with ordinary remainders, for the moduli Montgomery form cannot take.
// REQUIRES: a positive modulus and an exponent that is not negative.
TnBigInt plainPower(const TnBigInt& base, const TnBigInt& exponent, const TnBigInt& modulus) {
  TnBigInt result = TnBigInt(1) % modulus;
  TnBigInt square = reduced(base, modulus);
  const uint32_t bits = exponent.magnitude().bitLength();
  for (uint32_t i = 0; i < bits; ++i) {
    if (exponent.magnitude().testBit(i)) result = result * square % modulus;
    if (i + 1 < bits) square = square * square % modulus;
  }
  return result;
}

}  // namespace

TnBigInt gcd(const TnBigInt& a, const TnBigInt& b) {
  TnBigInt r(a);
  TnBigInt s(b);
  for (;;) {
    if (s.isZero()) return r;
    r %= s;
    if (r.isZero()) return s;
    s %= r;
  }
}

TnBigInt modInverse(const TnBigInt& a, const TnBigInt& m) {
  TnBigInt c(m);
  TnBigInt b(a);
  TnBigInt t0;
  TnBigInt t1(1);
  // Each step leaves in b a truncating remainder by the old b, so |b| falls until it is 0.
  while (!b.isZero()) {
    const TnBigInt q = c / b;
    TnBigInt nextB = c - q * b;
    c = std::move(b);
    b = std::move(nextB);
    TnBigInt nextT = t0 - q * t1;
    t0 = std::move(t1);
    t1 = std::move(nextT);
  }
  if (t0.isNegative()) t0 += m;
  return t0;
}

TnBigInt modPow(const TnBigInt& base, const TnBigInt& exponent, const TnBigInt& modulus) {
  if (!isPositive(modulus) || exponent.isNegative()) return TnBigInt();
  if (!isOddPositive(modulus)) return plainPower(base, exponent, modulus);
  TnMontgomery context(modulus);
  return context.power(base, exponent);
}

TnMontgomery::TnMontgomery(const TnBigInt& modulus) : modulus_(modulus) {
  usable_ = isOddPositive(modulus);
  if (!usable_) return;
  // The smallest power of two not below m: 2^bitLength(m) for an odd m above 1, and 1 for m = 1.
  k_ = modulus_ == TnBigInt(1) ? 0 : modulus_.magnitude().bitLength();
  r_ = TnBigInt(1);
  r_.magnitude().shiftLeft(k_);
  findMPrime();
  // m * m' = -1 mod R, so R divides 1 + m * m', and the quotient times R is 1 mod m. It lies
  // below m, except for m = 1, where everything is 0.
  TnBigMagnitude& inverse = rInverse_.magnitude();
  inverse.multiply(modulus_.magnitude(), mPrime_.magnitude());
  inverse.add(TnBigInt(1).magnitude());
  inverse.shiftRight(k_);
  if (inverse.compare(modulus_.magnitude()) >= 0) inverse.subtract(modulus_.magnitude());
}

// y = -m^-1 mod 2^k. y(2 + m y) doubles the low bits in which m y is -1: when m y = -1 + d with
// 2^j dividing d, m y (2 + m y) = (-1 + d)(1 + d) = -1 + d^2. The start is exact to 32 bits.
void TnMontgomery::findMPrime() {
  const uint32_t low = modulus_.lowWord();
  uint32_t inverse = low;  // exact to 3 bits for an odd number
  for (int i = 0; i < 4; ++i) inverse *= 2 - low * inverse;
  TnBigMagnitude& y = mPrime_.magnitude();
  y.setSmall(0u - inverse);
  const TnBigMagnitude two = TnBigInt(2).magnitude();
  TnBigMagnitude step;
  for (uint64_t exact = 32; exact < k_; exact *= 2) {
    step.multiplyLow(modulus_.magnitude(), y, k_);
    step.add(two);
    y.multiplyLow(y, step, k_);
  }
  y.keepLowBits(k_);
}

void TnMontgomery::multiply(TnBigInt& x, const TnBigInt& y) {
  if (!usable_) return;
  product_.multiplyLow(x.magnitude(), y.magnitude(), 2 * k_);
  reduction_.multiplyLow(product_, mPrime_.magnitude(), k_);
  TnBigMagnitude& out = x.magnitude();
  out.multiplyLow(reduction_, modulus_.magnitude(), 2 * k_);
  out.add(product_);
  out.shiftRight(k_);
  if (out.compare(modulus_.magnitude()) >= 0) out.subtract(modulus_.magnitude());
  x.setNegative(false);
}

TnBigInt TnMontgomery::power(const TnBigInt& base, const TnBigInt& exponent) {
  if (!usable_ || exponent.isNegative()) return TnBigInt();
  TnBigInt result = r_ - modulus_;
  // base * R mod m: R is a power of two, so the product is a shift.
  TnBigInt square(base);
  square.magnitude().shiftLeft(k_);
  square = reduced(square, modulus_);
  const uint32_t bits = exponent.magnitude().bitLength();
  for (uint32_t i = 0; i < bits; ++i) {
    if (exponent.magnitude().testBit(i)) multiply(result, square);
    if (i + 1 < bits) multiply(square, square);
  }
  return result * rInverse_ % modulus_;
}

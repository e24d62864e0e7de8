// Modular arithmetic for the password cipher: the greatest common divisor, the modular inverse,
// and modular powers, which for an odd modulus work in Montgomery form (only multiplication,
// masking and shifting per step; ordinary division once to enter the form and once to leave it).
#pragma once

#include <cstdint>

#include "net/TnBigInt.h"

// The greatest common divisor by Euclid's algorithm on truncating remainders.
[[nodiscard]] TnBigInt gcd(const TnBigInt& a, const TnBigInt& b);

// The inverse of a modulo m by the extended Euclidean algorithm, in 0 to m - 1 for a positive m.
// The result has no meaning unless a and m are coprime; it is defined all the same, and the
// loop always ends.
[[nodiscard]] TnBigInt modInverse(const TnBigInt& a, const TnBigInt& m);

// base^exponent mod modulus, in 0 to modulus - 1 (a negative base is taken modulo the modulus).
// An odd modulus is worked in Montgomery form, an even one by plain squaring and remainders.
// A modulus below 1 or a negative exponent gives 0.
[[nodiscard]] TnBigInt modPow(const TnBigInt& base, const TnBigInt& exponent,
                              const TnBigInt& modulus);

// The Montgomery form for one odd modulus m: R is the smallest power of two 2^k not below m, and
// a value x stands for x * R mod m, so that a product needs no division. The set-up finds
// m' = R - (m^-1 mod R) by Newton's iteration on the low bits and R^-1 mod m as (1 + m * m') / R:
// the values that modInverse gives (m^-1 mod R and modInverse(R - m, m)), without its divisions.
class TnMontgomery {
 public:
  // REQUIRES: an odd positive modulus. With any other the context is not usable: power gives 0
  // and multiply changes nothing.
  explicit TnMontgomery(const TnBigInt& modulus);

  bool usable() const { return usable_; }
  const TnBigInt& r() const { return r_; }
  const TnBigInt& rInverse() const { return rInverse_; }
  const TnBigInt& mPrime() const { return mPrime_; }
  // x becomes x * y * R^-1 mod m. REQUIRES: x and y in 0 to m - 1.
  void multiply(TnBigInt& x, const TnBigInt& y);
  // base^exponent mod m; 1 % m for the exponent 0, and 0 for a negative exponent.
  [[nodiscard]] TnBigInt power(const TnBigInt& base, const TnBigInt& exponent);

 private:
  void findMPrime();

  TnBigInt modulus_;
  TnBigInt r_;
  uint32_t k_ = 0;     // R = 2^k
  TnBigInt rInverse_;  // R^-1 mod m
  TnBigInt mPrime_;    // R - (m^-1 mod R)
  TnBigMagnitude product_;
  TnBigMagnitude reduction_;
  bool usable_ = false;
};

/*
 * Builds a table of small primes with a sieve of Eratosthenes. It then uses the table to strike
 * out multiples in windows of candidates from a start, and gives each survivor the Fermat test of
 * isProbablePrime.
 */
#include "net/TnPrimes.h"

#include "net/TnModular.h"

namespace {

// The sieve of the table and the window of findPrime both cover this many numbers.
constexpr int32_t kSieveSize = 1600;

}  // namespace

TnPrimeTable::TnPrimeTable() {
  unsigned char composite[kSieveSize] = {};
  // The loop stops once 200 primes are taken, before the end of the sieve.
  for (int32_t n = 2; n < kSieveSize && count_ < kCapacity; ++n) {
    if (composite[n] != 0) continue;
    primes_[count_++] = n;
    for (int32_t multiple = 2 * n; multiple < kSieveSize; multiple += n) composite[multiple] = 1;
  }
  zeroBytes(composite, sizeof composite);
}

TnPrimeTable::~TnPrimeTable() { zeroBytes(primes_, sizeof primes_); }

int32_t TnPrimeTable::at(int32_t index) const {
  return index >= 0 && index < count_ ? primes_[index] : 0;
}

TnBigInt findPrime(const TnPrimeTable& table, TnBigInt& start) {
  if (start.isNegative()) start = TnBigInt();
  start.setNegative(false);
  const TnBigInt one(1);
  unsigned char candidate[kSieveSize];
  for (;;) {
    // Flag i stays set while no table prime divides start + i.
    for (unsigned char& flag : candidate) flag = 1;
    for (int32_t i = 0; i < table.count(); ++i) {
      const auto prime = static_cast<uint32_t>(table.at(i));
      // Distance from start to the next multiple of prime. For start 1000 and prime 7, 1000 mod 7
      // is 6, so flag 1 (1001) is cleared. A start that is itself a multiple clears flag 0.
      uint32_t first = start.magnitude().remainderSmall(prime);
      if (first != 0) first = prime - first;
      for (uint32_t at = first; at < kSieveSize; at += prime) candidate[at] = 0;
    }
    for (int32_t i = 0; i < kSieveSize; ++i) {
      if (candidate[i] != 0 && isProbablePrime(start)) {
        zeroBytes(candidate, sizeof candidate);
        return start;
      }
      // start moves with i, so it equals the window's first value plus i when flag i is read.
      // After the window, the outer loop sieves the next 1600 values from here.
      start += one;
    }
  }
}

bool isProbablePrime(const TnBigInt& n) {
  if (n <= TnBigInt(1) || (n.lowWord() & 1) == 0) return false;
  const TnBigInt exponent = n - TnBigInt(1);
  for (const uint32_t base : {2u, 3u, 5u, 7u}) {
    if (modPow(TnBigInt(base), exponent, n) != TnBigInt(1)) return false;
  }
  return true;
}

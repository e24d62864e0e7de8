// The prime search of the password cipher's key generation: a table of the first 200 primes
// (2 to 1223), a sieve over windows of 1600 candidates with them, and a Fermat test on the
// survivors.
#pragma once

#include <cstdint>

#include "net/TnBigInt.h"

class TnPrimeTable {
 public:
  static constexpr int32_t kCapacity = 200;

  TnPrimeTable();
  // Zeroes the entries.
  ~TnPrimeTable();
  TnPrimeTable(const TnPrimeTable&) = delete;
  TnPrimeTable& operator=(const TnPrimeTable&) = delete;

  int32_t count() const { return count_; }
  // The prime at an index from 0, in increasing order; 0 outside the table.
  int32_t at(int32_t index) const;

 private:
  int32_t count_ = 0;
  int32_t primes_[kCapacity] = {};
};

// The first probable prime at or after `start`, which is advanced to it (a negative start counts
// from 0). A candidate that a table prime divides is never tested, so neither a table prime nor
// an even number is ever returned: the search from 0 gives 1229.
[[nodiscard]] TnBigInt findPrime(const TnPrimeTable& table, TnBigInt& start);

// The Fermat test with the bases 2, 3, 5 and 7: false when base^(n-1) mod n is not 1 for one of
// them. Values below 2 and even values are false without a test (an even modulus has no
// Montgomery form, and 2^(2-1) mod 2 is 0 anyway). A Carmichael number that no base divides
// passes for a prime.
[[nodiscard]] bool isProbablePrime(const TnBigInt& n);

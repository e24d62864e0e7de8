/*
 * Tests the table of the first 200 primes, the probable-prime test isProbablePrime and the search
 * findPrime, which moves its start forward in place to the first number that no table prime
 * divides and that passes the test. Trial division serves as the model for the table and for small
 * answers, and a direct scan checks that the search skips no candidate.
 */
#include "net/TnPrimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TnBigIntTesting.h"
#include "net/TnModular.h"

namespace {

bool isPrimeByTrialDivision(int32_t n) {
  if (n < 2) return false;
  // Here d * d cannot overflow, since n stays in the small range the table needs.
  for (int32_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

bool divisibleByTablePrime(const TnPrimeTable& table, const TnBigInt& n) {
  for (int32_t i = 0; i < table.count(); ++i) {
    // remainderSmall works on the magnitude alone, which is enough for the non-negative numbers
    // scanned here.
    if (n.magnitude().remainderSmall(static_cast<uint32_t>(table.at(i))) == 0) return true;
  }
  return false;
}

TEST(TnPrimeTable, HoldsTheFirst200PrimesInOrder) {
  const TnPrimeTable table;
  ASSERT_EQ(table.count(), 200);
  std::vector<int32_t> expected;
  // The 200th prime found this way is 1223, checked directly below.
  for (int32_t n = 2; expected.size() < 200; ++n) {
    if (isPrimeByTrialDivision(n)) expected.push_back(n);
  }
  for (int32_t i = 0; i < table.count(); ++i) EXPECT_EQ(table.at(i), expected[i]) << i;
  EXPECT_EQ(table.at(199), 1223);
  // Indexes past either end give 0 instead of failing.
  EXPECT_EQ(table.at(200), 0);
  EXPECT_EQ(table.at(-1), 0);
}

TEST(TnPrimes, FermatTestWithFourBases) {
  const struct {
    TnBigInt n;
    bool prime;
  } cases[] = {
      {TnBigInt(), false},
      {TnBigInt(1), false},  // 2^0 mod 1 is 0
      {TnBigInt(2), false},  // even: 2^1 mod 2 is 0 as well
      {TnBigInt(1229), true},
      {TnBigInt(11), true},
      {TnBigInt(1223 * 1229), false},
      {TnBigInt(561), false},   // a Carmichael number that 3 divides
      {TnBigInt(29341), true},  // 13 * 37 * 61: a Carmichael number that passes for a prime
      {hexInt("7fffffffffffffffffffffffffffffff"), true},
      {hexInt("80000000000000000000000000000001"), false},
      {hexInt("80000000000000000000000000000000"), false},
      {bigOf(-1229), false},
  };
  // Of the cases, 1229 is the first prime after the table's last entry, 1223 * 1229 = 1503067 is
  // composite, and a negative number is never prime.
  for (const auto& c : cases) EXPECT_EQ(isProbablePrime(c.n), c.prime) << hexOf(c.n);
}

TEST(TnPrimes, SearchFromZeroPassesOverTheTable) {
  const TnPrimeTable table;
  TnBigInt start;
  // Every table prime divides itself, so all of 2 through 1223 are skipped and the search from
  // zero lands on 1229; start is overwritten with the result.
  EXPECT_EQ(findPrime(table, start), TnBigInt(1229));
  EXPECT_EQ(start, TnBigInt(1229));
  // A negative start gives the same result as zero, a start on a prime returns that prime, and
  // 1230 moves on to 1231.
  TnBigInt negative = bigOf(-40);
  EXPECT_EQ(findPrime(table, negative), TnBigInt(1229));
  TnBigInt atPrime(1229);
  EXPECT_EQ(findPrime(table, atPrime), TnBigInt(1229));
  TnBigInt past(1230);
  EXPECT_EQ(findPrime(table, past), TnBigInt(1231));
}

// The search from a 128-bit start returns the first number that no table prime divides and that
// passes the test, with every number before it failing one or the other.
TEST(TnPrimes, SearchReturnsTheFirstProbablePrimeAtOrAfterTheStart) {
  const TnPrimeTable table;
  const struct {
    const char* seed;
    const char* prime;
  } cases[] = {
      {"first seed text!", "66697273742073656564207465787455"},
      {"another seed txt", "616e6f74686572207365656420747879"},
  };
  for (const auto& c : cases) {
    TnBigInt start;
    // The seed's bytes are read as one big integer, which is the starting point of the search.
    start.fromBytes(tn(c.seed));
    const TnBigInt from = start;
    const TnBigInt found = findPrime(table, start);
    EXPECT_EQ(found, hexInt(c.prime)) << c.seed;
    EXPECT_EQ(start, found);
    // Every number between the start and the result is checked, so the search cannot have skipped
    // a candidate.
    for (TnBigInt n = from; n < found; n += TnBigInt(1)) {
      EXPECT_TRUE(divisibleByTablePrime(table, n) || !isProbablePrime(n)) << hexOf(n);
    }
  }
}

}  // namespace

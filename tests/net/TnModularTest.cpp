/*
 * Checks gcd, modInverse, modPow and the Montgomery form TnMontgomery against hand-worked values,
 * against a model that multiplies step by step, and against Fermat's little theorem for large
 * primes. Random cases use fixed seeds, so a failure repeats on every run. The Montgomery checks
 * rebuild R as a power of two from the modulus's bit length and test the set-up values mPrime and
 * rInverse and the factor 1/R in each product. A last group pins the results for zero, negative
 * and even moduli, negative bases and negative exponents.
 */
#include "net/TnModular.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "TnBigIntTesting.h"

namespace {

// base^exponent mod modulus by repeated multiplication: the straightforward model.
TnBigInt repeatedProduct(const TnBigInt& base, uint32_t exponent, const TnBigInt& modulus) {
  // Starting from 1 % modulus rather than 1 makes exponent 0 give 0 when the modulus is 1, the
  // same result modPow gives there.
  TnBigInt result = TnBigInt(1) % modulus;
  for (uint32_t i = 0; i < exponent; ++i) result = result * base % modulus;
  return result;
}

TEST(TnModular, WorkedValues) {
  // gcd gives the same result in either argument order, and gcd with zero is the other argument.
  EXPECT_EQ(gcd(TnBigInt(12), TnBigInt(18)), TnBigInt(6));
  EXPECT_EQ(gcd(TnBigInt(18), TnBigInt(12)), TnBigInt(6));
  EXPECT_EQ(gcd(TnBigInt(7), TnBigInt()), TnBigInt(7));
  EXPECT_EQ(gcd(TnBigInt(), TnBigInt(7)), TnBigInt(7));
  // 50001 = 3 * 7 * 2381 shares the factor 3 with this p - 1.
  EXPECT_EQ(gcd(TnBigInt(50001), hexInt("616e6f74686572207365656420747878")), TnBigInt(3));
  // 3 * 5 = 15 = 2 * 7 + 1; and since 7 = 1 mod 3, the inverse of 7 mod 3 is 1.
  EXPECT_EQ(modInverse(TnBigInt(3), TnBigInt(7)), TnBigInt(5));
  EXPECT_EQ(modInverse(TnBigInt(7), TnBigInt(3)), TnBigInt(1));
  // 2^10 = 1024, which leaves 24 mod 1000.
  EXPECT_EQ(modPow(TnBigInt(2), TnBigInt(10), TnBigInt(1000)), TnBigInt(24));
  // 200 = 3 * 60 + 20 and 3^60 = 1, so this is 3^20; 3^10 = 59049 = 991 = -10 mod 1001, and
  // (-10)^2 = 100.
  EXPECT_EQ(modPow(TnBigInt(3), TnBigInt(200), TnBigInt(1001)), TnBigInt(100));
  // 1001 = 7 * 11 * 13, and 60 is a multiple of 6, 10 and 12.
  EXPECT_EQ(modPow(TnBigInt(3), TnBigInt(60), TnBigInt(1001)), TnBigInt(1));
  // Exponent zero gives 1 for every modulus above 1, the largest 32-bit value included.
  for (const uint32_t m : {2u, 3u, 4u, 97u, 0xffffffffu}) {
    EXPECT_EQ(modPow(TnBigInt(12345), TnBigInt(), TnBigInt(m)), TnBigInt(1)) << m;
  }
  EXPECT_EQ(hexOf(modPow(TnBigInt(2), TnBigInt(), TnBigInt(1))), "0");
  EXPECT_EQ(hexOf(modPow(TnBigInt(2), TnBigInt(5), TnBigInt(1))), "0");
}

// Both the Montgomery road (odd moduli) and plain squaring (even ones), against the model.
TEST(TnModular, PowerAgreesWithRepeatedMultiplication) {
  // Exponents below 20 keep the model's loop short, and the random moduli come out both odd and
  // even.
  std::mt19937_64 random(2208);
  for (int i = 0; i < 200; ++i) {
    const TnBigInt base = randomBig(random, 10);
    const TnBigInt modulus = randomBig(random, 9);
    const auto exponent = static_cast<uint32_t>(random() % 20);
    ASSERT_EQ(modPow(base, TnBigInt(exponent), modulus), repeatedProduct(base, exponent, modulus))
        << hexOf(base) << " ^ " << exponent << " mod " << hexOf(modulus);
  }
}

// Fermat's little theorem for primes of 127 and 128 bits, and its failure for a composite.
TEST(TnModular, PowerOfLargeExponentsFollowsFermat) {
  const TnBigInt one(1);
  for (const char* prime : {"7fffffffffffffffffffffffffffffff", "616e6f74686572207365656420747879",
                            "66697273742073656564207465787455"}) {
    const TnBigInt p = hexInt(prime);
    // Each base is below every p and p is prime, so no base shares a factor with p.
    for (const uint32_t base : {2u, 3u, 0xfffffffbu}) {
      EXPECT_EQ(modPow(TnBigInt(base), p - one, p), one) << prime << " " << base;
    }
    // a^p = a for any a, however large.
    const TnBigInt a = hexInt("123456789abcdef0123456789abcdef0123456789");
    // Here a is larger than p, so the base has to be reduced before the result can equal a % p.
    EXPECT_EQ(modPow(a, p, p), a % p);
  }
  const TnBigInt composite =
      hexInt("616e6f74686572207365656420747879") * hexInt("66697273742073656564207465787455");
  // The modulus is the product of two of the primes above, and base 2 must show that it is
  // composite.
  EXPECT_NE(modPow(TnBigInt(2), composite - one, composite), one);
}

TEST(TnModular, InverseTimesValueIsOne) {
  std::mt19937_64 random(5113);
  int checked = 0;
  while (checked < 200) {
    // Adding 2 keeps every modulus at 2 or above; pairs that share a factor are skipped because
    // they have no inverse.
    const TnBigInt m = randomBig(random, 8) + TnBigInt(2);
    const TnBigInt a = randomBig(random, 10) % m;
    if (gcd(a, m) != TnBigInt(1)) continue;
    const TnBigInt inverse = modInverse(a, m);
    // The inverse must be normalised into [0, m), not just be congruent to one.
    ASSERT_FALSE(inverse.isNegative());
    ASSERT_LT(inverse, m);
    ASSERT_EQ(a * inverse % m, TnBigInt(1)) << hexOf(a) << " mod " << hexOf(m);
    ++checked;
  }
}

TEST(TnMontgomery, ProductCarriesTheFactorROfTheForm) {
  std::mt19937_64 random(4);
  for (int i = 0; i < 100; ++i) {
    // Doubling and adding 1 makes every modulus odd, which a usable form needs.
    const TnBigInt m = randomBig(random, 8) * TnBigInt(2) + TnBigInt(1);
    TnMontgomery form(m);
    ASSERT_TRUE(form.usable());
    // The set-up's values as the extended Euclidean algorithm defines them.
    ASSERT_EQ(form.mPrime(), form.r() - modInverse(m, form.r()));
    ASSERT_EQ(form.rInverse(), modInverse(form.r() - m, m));
    const TnBigInt x = randomBig(random, 8) % m;
    const TnBigInt y = randomBig(random, 8) % m;
    TnBigInt product = x;
    form.multiply(product, y);
    ASSERT_LT(product, m);
    // product = x * y / R mod m, with R the smallest power of two not below m.
    TnBigInt r(1);
    // Shifting 1 left by m's bit length gives R; for example, m = 11 has 4 bits, so R = 16.
    r.magnitude().shiftLeft(m.magnitude().bitLength());
    ASSERT_EQ(product * r % m, x * y % m);
    TnBigInt square = x;
    // The same object serves as both operands, so squaring in place must work.
    form.multiply(square, square);
    ASSERT_EQ(square * r % m, x * x % m);
  }
}

TEST(TnModular, OutsideTheDomainResultsAreDefined) {
  const TnBigInt seven(7);
  const TnBigInt minusOne = bigOf(-1);
  // A zero modulus, a negative modulus and a negative exponent each give zero.
  EXPECT_EQ(hexOf(modPow(seven, seven, TnBigInt())), "0");
  EXPECT_EQ(hexOf(modPow(seven, seven, bigOf(-11))), "0");
  EXPECT_EQ(hexOf(modPow(seven, minusOne, TnBigInt(11))), "0");
  // A negative base counts from the modulus: (-2)^3 = -8 = 3 mod 11, and 2 mod 10.
  EXPECT_EQ(hexOf(modPow(bigOf(-2), TnBigInt(3), TnBigInt(11))), "00000003");
  EXPECT_EQ(hexOf(modPow(bigOf(-2), TnBigInt(3), TnBigInt(10))), "00000002");

  // An even modulus leaves the form unusable: power gives zero and multiply leaves its operand as
  // it was.
  TnMontgomery even(TnBigInt(10));
  EXPECT_FALSE(even.usable());
  EXPECT_EQ(hexOf(even.power(seven, seven)), "0");
  TnBigInt x(3);
  even.multiply(x, seven);
  EXPECT_EQ(x, TnBigInt(3));
  EXPECT_FALSE(TnMontgomery(TnBigInt()).usable());
  // Modulus 1 is odd and usable, and both set-up values reduce to zero.
  const TnMontgomery one(TnBigInt(1));
  EXPECT_TRUE(one.usable());
  EXPECT_EQ(hexOf(one.rInverse()), "0");
  EXPECT_EQ(hexOf(one.mPrime()), "0");
  for (const uint32_t m : {3u, 5u, 7u, 0xffffffffu}) {
    const TnMontgomery small{TnBigInt(m)};
    EXPECT_EQ(small.mPrime(), small.r() - modInverse(TnBigInt(m), small.r())) << m;
    EXPECT_EQ(small.rInverse(), modInverse(small.r() - TnBigInt(m), TnBigInt(m))) << m;
  }
  EXPECT_EQ(hexOf(TnMontgomery(TnBigInt(11)).power(seven, minusOne)), "0");
}

}  // namespace

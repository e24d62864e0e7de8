/*
 * Checks the signed arbitrary-precision integer and its unsigned magnitude of 32-bit words. The
 * readers (hex, decimal and raw bytes) and the hex writer come first, then signed comparison and
 * arithmetic, which is checked against __int128 and against the identities of division. Further
 * tests cover operators applied to themselves and division by zero. The magnitude's own tests
 * cover word growth and trimming, bit shifts, truncated products and remainders by one word.
 */
#include "net/TnBigInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TnBigIntTesting.h"

namespace {

// Zero is written "0". Any other value is written as eight hex digits per word, most significant
// word first, with "-" in front when the sign flag is set.
TEST(TnBigInt, HexTextHasEightDigitsPerWordAndASignForTheFlag) {
  // -3 - (-3) keeps the negative flag, so this zero is written "-0".
  const TnBigInt minusZero = bigOf(-3) - bigOf(-3);
  const struct {
    TnBigInt value;
    const char* text;
  } cases[] = {
      {TnBigInt(), "0"},
      {TnBigInt(1), "00000001"},
      {bigOf(-1), "-00000001"},
      {TnBigInt(0xdeadbeef), "deadbeef"},
      {bigOf(int64_t{1} << 32), "0000000100000000"},
      {bigOf(-(int64_t{0x1f} << 40)), "-00001f0000000000"},
      // A zero may keep the flag of a negative operand, and writes it.
      {minusZero, "-0"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexOf(c.value), c.text) << c.text;
  // Even with the flag set, a zero is not reported as negative.
  EXPECT_FALSE(minusZero.isNegative());

  TnString out("old text");
  // `toHex` replaces the old text and returns the same string object.
  EXPECT_EQ(&TnBigInt(1).toHex(out), &out);
  EXPECT_EQ(str(out), "00000001");
  testing::internal::CaptureStdout();
  // `printHex` writes the hex text and a newline to standard output.
  bigOf(-26).printHex();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-0000001a\n");
}

// `fromHex` returns the number of characters it scanned, always the whole text. It discards the
// old value and sign, accepts digits of either case, and skips every other character: minus signs,
// 'x', colons, newlines and NUL bytes.
TEST(TnBigInt, HexReaderTakesDigitsOfEitherCaseAndSkipsEverythingElse) {
  const std::string sixtyFour(64, 'f');
  const struct {
    std::string text;
    std::string value;
  } cases[] = {
      {"00 1f", "0000001f"},
      {"DEADbeef", "deadbeef"},
      {"-5", "00000005"},  // no sign
      {"", "0"},
      {"xyz", "0"},
      {"0000000000000", "0"},
      {"123456789", "0000000123456789"},
      {std::string("1:2\n3\0"
                   "4",
                   7),
       "00001234"},
      {"0x10", "00000010"},  // the 'x' is skipped, the leading zero counts for nothing
      {sixtyFour, sixtyFour},
      {"00000001" + std::string(56, '0'), "00000001" + std::string(56, '0')},
  };
  for (const auto& c : cases) {
    TnBigInt value(7);
    value.setNegative(true);
    // Each case starts from a negative 7, showing that both the value and the sign are reset.
    EXPECT_EQ(value.fromHex(tn(c.text)), static_cast<int32_t>(c.text.size())) << c.text;
    EXPECT_EQ(hexOf(value), c.value) << c.text;
  }
  EXPECT_EQ(int128Of(hexInt("00 1f")), 31);
}

// Each byte is a base-256 digit, the first the most significant: "abc" is 97·65536 + 98·256 + 99 =
// 6382179. The old value and sign are discarded, and `fromBytes` returns the integer itself.
TEST(TnBigInt, BytesReadAsABase256Number) {
  const struct {
    std::string bytes;
    __int128 value;
  } cases[] = {
      {"abc", 6382179},
      {"", 0},
      {"\xe9", 233},
      {std::string("\0\0\x01", 3), 1},
      {"\xff\xff\xff\xff\xff", 0xffffffffffLL},
  };
  for (const auto& c : cases) {
    TnBigInt value(9);
    value.setNegative(true);
    EXPECT_EQ(int128Of(value.fromBytes(tn(c.bytes))), c.value) << c.bytes;
  }
  TnBigInt sixteen;
  // Sixteen bytes fill four words, one hex pair per byte.
  sixteen.fromBytes(tn("0123456789abcdef"));
  EXPECT_EQ(hexOf(sixteen), "30313233343536373839616263646566");
}

// `fromDecimal` returns the length scanned and skips commas, spaces and minus signs: "1,000 000"
// reads as 1000000 = 0xf4240. The last two cases check the values on either side of 10^9.
TEST(TnBigInt, DecimalReaderSkipsWhatIsNoDigit) {
  const struct {
    std::string text;
    std::string value;
  } cases[] = {
      {"12345678901234567890", "ab54a98ceb1f0ad2"},
      {"1,000 000", "000f4240"},
      {"-42", "0000002a"},
      {"", "0"},
      {"999999999", "3b9ac9ff"},
      {"1000000000", "3b9aca00"},
  };
  for (const auto& c : cases) {
    TnBigInt value;
    EXPECT_EQ(value.fromDecimal(tn(c.text)), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(hexOf(value), c.value) << c.text;
  }
}

// `compare` returns -1, 0 or 1 in signed order, and the operators agree with it. A
// negative-flagged zero compares equal to zero, and a value of more than two words compares above
// any one-word value.
TEST(TnBigInt, ComparisonIsInSignedOrder) {
  const TnBigInt big = hexInt("100000000000000000000");
  const TnBigInt minusBig = TnBigInt() - big;
  const struct {
    TnBigInt a;
    TnBigInt b;
    int order;
  } cases[] = {
      {bigOf(-5), bigOf(-3), -1},
      {bigOf(-3), bigOf(-5), 1},
      {bigOf(3), bigOf(5), -1},
      {bigOf(-1), TnBigInt(), -1},
      {bigOf(-3) - bigOf(-3), TnBigInt(), 0},
      {big, TnBigInt(0xffffffff), 1},
      {minusBig, bigOf(-1), -1},
      {big, big, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.compare(c.b), c.order) << hexOf(c.a) << " " << hexOf(c.b);
    EXPECT_EQ(c.b.compare(c.a), -c.order);
    EXPECT_EQ(c.a < c.b, c.order < 0);
    EXPECT_EQ(c.a > c.b, c.order > 0);
    EXPECT_EQ(c.a >= c.b, c.order >= 0);
    EXPECT_EQ(c.a != c.b, c.order != 0);
  }
}

// Quotients truncate toward zero and remainders take the dividend's sign, as in C++.
TEST(TnBigInt, SignedArithmeticAgreesWithMachineIntegers) {
  // The fixed seed makes the run repeat exactly. The random right shifts spread the values over
  // every magnitude, and __int128 holds every sum, difference and product of two int64 values.
  std::mt19937_64 random(21);
  std::vector<int64_t> values = {0,          1,           -1, 7, -7, INT64_MAX, INT64_MIN + 1,
                                 0xffffffff, -0x100000000};
  for (int i = 0; i < 60; ++i) {
    values.push_back(static_cast<int64_t>(random()) >> (random() % 63));
  }
  for (const int64_t x : values) {
    for (const int64_t y : values) {
      const __int128 a = x;
      const __int128 b = y;
      const TnBigInt bigA = bigOf(a);
      const TnBigInt bigB = bigOf(b);
      ASSERT_EQ(int128Of(bigA + bigB), a + b) << x << " + " << y;
      ASSERT_EQ(int128Of(bigA - bigB), a - b) << x << " - " << y;
      ASSERT_EQ(int128Of(bigA * bigB), a * b) << x << " * " << y;
      // A divisor of 0 is skipped here; the next test covers it.
      if (y == 0) continue;
      ASSERT_EQ(int128Of(bigA / bigB), a / b) << x << " / " << y;
      ASSERT_EQ(int128Of(bigA % bigB), a % b) << x << " % " << y;
    }
  }
}

// Each in-place operator gets its own target as operand: v/v = 1, 1 + 1 = 2, 2 % 2 = 0.
TEST(TnBigInt, InPlaceOperatorsTakeThemselvesAsOperand) {
  TnBigInt value = hexInt("fedcba9876543210fedcba98");
  const TnBigInt& same = value;
  value *= same;
  EXPECT_EQ(hexOf(value), "fdbac097c8dc5aceda61ee064a67d60da5f57396dd413a40");
  value /= same;
  EXPECT_EQ(hexOf(value), "00000001");
  value += same;
  EXPECT_EQ(hexOf(value), "00000002");
  value %= same;
  EXPECT_EQ(hexOf(value), "0");
  value = bigOf(-9);
  value -= same;
  // -9 - (-9) keeps the flag and is written "-0".
  EXPECT_EQ(hexOf(value), "-0");
}

// Dividing by zero gives a non-negative 0, and the remainder is the dividend unchanged, sign
// included.
TEST(TnBigInt, DivisionByZeroGivesZeroAndLeavesTheDividendAsRemainder) {
  const TnBigInt zero;
  for (const __int128 a : {__int128{0}, __int128{5}, __int128{-5}, __int128{1} << 100}) {
    EXPECT_EQ(int128Of(bigOf(a) / zero), 0);
    EXPECT_FALSE((bigOf(a) / zero).isNegative());
    EXPECT_EQ(int128Of(bigOf(a) % zero), a);
  }
}

// Values of up to 24 words against the identities of division.
TEST(TnBigInt, LargeValuesKeepTheIdentitiesOfDivision) {
  // The fixed seed makes these 300 rounds repeat exactly.
  std::mt19937_64 random(5114);
  for (int i = 0; i < 300; ++i) {
    const TnBigInt a = randomBig(random, 24);
    const TnBigInt b = randomBig(random, 12);
    const TnBigInt product = a * b;
    ASSERT_EQ(product / b, a) << hexOf(a) << " " << hexOf(b);
    ASSERT_TRUE((product % b).isZero());
    ASSERT_EQ(product / a, b);
    const TnBigInt r = randomBig(random, 12) % b;
    ASSERT_EQ((product + r) / b, a);
    ASSERT_EQ((product + r) % b, r);
    const TnBigInt q = a / b;
    const TnBigInt rest = a % b;
    ASSERT_LT(rest, b);
    ASSERT_EQ(q * b + rest, a);
    ASSERT_EQ(a + b - b, a);
    ASSERT_EQ((a - b) + b, a);
    ASSERT_EQ(a * b, b * a);
  }
}

// Setting a zero above the used words adds none. Setting a word to a non-zero value grows the
// magnitude to cover it, and a word read beyond the end gives 0.
TEST(TnBigMagnitude, WordsGrowOnlyForNonZeroValuesAndLeadingZerosAreTrimmed) {
  TnBigMagnitude value;
  value.setWord(5, 0);
  EXPECT_EQ(value.used(), 0u);
  value.setWord(3, 0x80000000);
  EXPECT_EQ(value.used(), 4u);
  EXPECT_EQ(value.word(0), 0u);
  EXPECT_EQ(value.word(9), 0u);
  // The top set bit is bit 31 of word 3: 3·32 + 32 = 128.
  EXPECT_EQ(value.bitLength(), 128u);
  EXPECT_TRUE(value.testBit(127));
  EXPECT_FALSE(value.testBit(126));
  EXPECT_FALSE(value.testBit(500));
  // Clearing the top word trims all the zero words below it, leaving the magnitude empty.
  value.setWord(3, 0);
  EXPECT_EQ(value.used(), 0u);
  EXPECT_TRUE(value.isZero());
  value.setSmall(5);
  EXPECT_EQ(value.used(), 1u);
  EXPECT_EQ(value.lowWord(), 5u);
  value.setZero();
  EXPECT_TRUE(value.isZero());
  EXPECT_EQ(value.bitLength(), 0u);
}

// Shifts move bits between words, and a right shift drops the bits that fall below bit 0: ffffffff
// shifted right by 32 is 0, and by 31 is 1.
TEST(TnBigMagnitude, ShiftsMoveBitsAcrossWords) {
  const struct {
    const char* start;
    int shift;  // left when positive
    const char* result;
  } cases[] = {
      {"1", 1, "00000002"},
      {"80000000", 1, "0000000100000000"},
      {"1", 64, "000000010000000000000000"},
      {"123456789abcdef", 36, "0123456789abcdef000000000"},
      {"0000000100000000", -1, "80000000"},
      {"123456789abcdef000000000", -36, "0123456789abcdef"},
      {"ffffffff", -32, "0"},
      {"ffffffff", -31, "00000001"},
      {"0", 40, "0"},
  };
  for (const auto& c : cases) {
    TnBigInt value = hexInt(c.start);
    if (c.shift > 0) {
      value.magnitude().shiftLeft(static_cast<uint32_t>(c.shift));
    } else {
      value.magnitude().shiftRight(static_cast<uint32_t>(-c.shift));
    }
    // The result is compared as the hex of `hexInt` so that both sides are written the same way.
    EXPECT_EQ(hexOf(value), hexOf(hexInt(c.result))) << c.start << " " << c.shift;
  }
  TnBigInt one(1);
  one.magnitude().shiftLeft1();
  one.magnitude().shiftLeft1();
  one.magnitude().shiftRight1();
  EXPECT_EQ(hexOf(one), "00000002");
}

// `multiplyLow` keeps only the lowest `bits` bits of the product. At 70 bits, the six low bits of
// the high half fffffffffffffffc give 0x3c. A width past 128 bits keeps the whole product.
TEST(TnBigMagnitude, LowProductKeepsTheLowBitsOnly) {
  const TnBigInt a = hexInt("ffffffffffffffff");
  const TnBigInt b = hexInt("fffffffffffffffd");
  // a * b = fffffffffffffffc 0000000000000003
  const struct {
    uint32_t bits;
    const char* low;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {2, "3"},
      {33, "000000000000000003"},
      {64, "0000000000000003"},
      {66, "00000000000000000000000003"},
      {70, "3c0000000000000003"},
      {128, "fffffffffffffffc0000000000000003"},
      {200, "fffffffffffffffc0000000000000003"},
  };
  for (const auto& c : cases) {
    TnBigMagnitude low;
    low.multiplyLow(a.magnitude(), b.magnitude(), c.bits);
    TnBigInt value;
    value.magnitude() = low;
    EXPECT_EQ(value, hexInt(c.low)) << c.bits;
  }
  TnBigMagnitude same = a.magnitude();
  // Multiplying with the target as both operands still gives the square: (2^64 - 1)^2 =
  // fffffffffffffffe0000000000000001.
  same.multiply(same, same);
  TnBigInt square;
  square.magnitude() = same;
  EXPECT_EQ(hexOf(square), "fffffffffffffffe0000000000000001");
}

TEST(TnBigMagnitude, RemainderBySmallDivisorAgreesWithDivision) {
  std::mt19937_64 random(1600);
  for (int i = 0; i < 200; ++i) {
    const TnBigInt a = randomBig(random, 10);
    // Setting the lowest bit keeps the divisor non-zero.
    const auto d = static_cast<uint32_t>(random()) | 1;
    EXPECT_EQ(a.magnitude().remainderSmall(d), (a % TnBigInt(d)).lowWord());
  }
  // A divisor of 0 gives a remainder of 0.
  EXPECT_EQ(TnBigInt(12).magnitude().remainderSmall(0), 0u);
}

}  // namespace

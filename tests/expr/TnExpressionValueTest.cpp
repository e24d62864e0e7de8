/*
 * Checks how a TnExpressionValue classifies text when it is stored, and how each kind reads back.
 * Text becomes an integer, a float or a string, and so decides how the value prints: integers
 * print as saturated digits, floats with six decimals, strings verbatim. The tests also cover
 * conversions between kinds, float-to-int truncation and saturation, and roundToSingle's narrowing
 * of doubles to single precision.
 */
#include "expr/TnExpressionValue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Only an optional sign followed by digits is an integer: "-" alone reads as 0 and "99999999999"
// saturates to 2147483647. A leading "+" or a "." makes a float. Exponents, a second point,
// leading blanks and empty text all stay strings.
TEST(TnExpressionValue, ClassifiesTextWhenStored) {
  struct Case {
    const char* text;
    TnExpressionValue::Kind kind;
    const char* printed;
  } cases[] = {
      {"42", TnExpressionValue::kInteger, "42"},
      {"-12", TnExpressionValue::kInteger, "-12"},
      {"007", TnExpressionValue::kInteger, "7"},
      {"-", TnExpressionValue::kInteger, "0"},
      {"99999999999", TnExpressionValue::kInteger, "2147483647"},
      {"2.5", TnExpressionValue::kFloat, "2.500000"},
      {"+5", TnExpressionValue::kFloat, "5.000000"},
      {"+", TnExpressionValue::kFloat, "0.000000"},
      {".", TnExpressionValue::kFloat, "0.000000"},
      {"-.25", TnExpressionValue::kFloat, "-0.250000"},
      {"1e5", TnExpressionValue::kString, "1e5"},
      {"1.2.3", TnExpressionValue::kString, "1.2.3"},
      {" 5", TnExpressionValue::kString, " 5"},
      {"", TnExpressionValue::kString, ""},
      {"abc", TnExpressionValue::kString, "abc"},
  };
  for (const auto& c : cases) {
    // Each case builds a fresh value, so one case's classification cannot carry over to the next.
    TnExpressionValue value{TnString(c.text)};
    EXPECT_EQ(value.kind(), c.kind) << c.text;
    EXPECT_STREQ(value.toText().cStr(), c.printed) << c.text;
  }
}

TEST(TnExpressionValue, NumberTextBeyondSinglePrecisionBecomesInfinity) {
  // The integer part alone has 61 digits, about 1e60, far past FLT_MAX near 3.4e38; the ".5" makes
  // the text a float rather than an integer.
  const std::string huge = "1" + std::string(60, '0') + ".5";
  TnExpressionValue value{TnString(huge.c_str())};
  ASSERT_EQ(value.kind(), TnExpressionValue::kFloat);
  EXPECT_TRUE(std::isinf(value.toDouble()));
  // Reading infinity as an int saturates rather than being undefined.
  EXPECT_EQ(value.toInt(), INT_MAX);
}

TEST(TnExpressionValue, ConstructorsAndReadings) {
  TnExpressionValue fresh;
  EXPECT_EQ(fresh.kind(), TnExpressionValue::kInteger);
  EXPECT_EQ(fresh.toInt(), 0);
  EXPECT_EQ(fresh.typeCode(), 73);

  // The leading blanks and trailing letters make this a string, yet toInt still reads the number
  // at its front, skipping the blanks, so it gives -17.
  TnExpressionValue text{TnString("  -17xyz")};
  EXPECT_EQ(text.kind(), TnExpressionValue::kString);
  EXPECT_EQ(text.toInt(), -17);
  // The same prefix reading gives doubles: "2.75abc" reads as 2.75, and text with no leading
  // number reads as 0.0.
  EXPECT_EQ(TnExpressionValue(TnString("2.75abc")).toDouble(), 2.75);
  EXPECT_EQ(TnExpressionValue(TnString("abc")).toDouble(), 0.0);

  TnExpressionValue integer(int32_t{-3});
  EXPECT_EQ(integer.toDouble(), -3.0);
  EXPECT_STREQ(integer.toText().cStr(), "-3");

  TnExpressionValue real(2.5f);
  EXPECT_EQ(real.kind(), TnExpressionValue::kFloat);
  EXPECT_STREQ(real.toText().cStr(), "2.500000");
}

// Floats truncate toward zero and saturate at the ends of the int32 range; NaN reads as 0.
TEST(TnExpressionValue, FloatToIntegerIsAlwaysDefined) {
  struct Case {
    float value;
    int32_t expected;
  } cases[] = {
      {2.9f, 2},
      {-2.9f, -2},
      {3e9f, INT_MAX},
      {-3e9f, INT_MIN},
      {-2147483648.0f, INT_MIN},
      {INFINITY, INT_MAX},
      {-INFINITY, INT_MIN},
      {NAN, 0},
      {FLT_MAX, INT_MAX},
  };
  // The float is streamed after a failure, so a failing case names its input.
  for (const auto& c : cases) EXPECT_EQ(TnExpressionValue(c.value).toInt(), c.expected) << c.value;
}

// setText reclassifies "12" as an integer but does not overwrite the stored text, which is
// rewritten only when a number is printed. Switching the kind back to string before any print
// therefore shows the text given at construction.
TEST(TnExpressionValue, NumbersKeepTheOldTextUntilPrinted) {
  TnExpressionValue value{TnString("word")};
  value.setText("12");
  EXPECT_EQ(value.kind(), TnExpressionValue::kInteger);
  value.setKind(TnExpressionValue::kString);
  EXPECT_STREQ(value.toText().cStr(), "word");
}

TEST(TnExpressionValue, RoundsToSingleLikeTheHardware) {
  EXPECT_EQ(roundToSingle(0.1), 0.1f);
  // FLT_MAX scaled up by 1e-10 lies within half a unit in the last place of FLT_MAX, so nearest
  // rounding gives FLT_MAX rather than infinity; 1e39 lies beyond that, so it overflows to
  // infinity.
  EXPECT_EQ(roundToSingle(static_cast<double>(FLT_MAX) * 1.0000000001), FLT_MAX);
  EXPECT_EQ(roundToSingle(1e39), INFINITY);
  EXPECT_EQ(roundToSingle(-1e39), -INFINITY);
  EXPECT_TRUE(std::isnan(roundToSingle(NAN)));
}

}  // namespace

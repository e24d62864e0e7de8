/*
 * Tests how script values convert and print. Every kind converts to text, integer and float
 * without failing: strings never parse digits, and floats truncate toward zero and clamp at the
 * int32 limits. Arrays keep elements in append order and give undefined for null or out-of-range
 * slots. Printing stays bounded for arrays that contain themselves.
 */
#include "platform/scripthost/ScriptValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

TEST(ScriptValueTest, ConversionsNeverFailOnAnyKind) {
  String text("abc");
  String digits("12");
  String escapes("a\"b\\c\n\t\r");
  String none(nullptr);
  Integer negative(-12);
  Float half(2.5f);
  Float whole(12.0f);
  Float belowZero(-2.75f);
  Float huge(1e10f);
  Float hugeBelowZero(-1e10f);
  Array empty;
  struct Case {
    const Value& value;
    const ValueClass& kind;
    const char* text;
    int32_t integer;
    float real;
    const char* print;
  };
  // "12" converts to integer 0, and 2.5 and -2.75 truncate to 2 and -2. 1e10 clamps to kIntMax,
  // and 12.0 prints with ".0", unlike an Integer. Strings print quoted and escaped.
  const Case cases[] = {
      {text, String_class, "abc", 0, 0.0f, "\"abc\""},
      {digits, String_class, "12", 0, 0.0f, "\"12\""},
      {escapes, String_class, "a\"b\\c\n\t\r", 0, 0.0f, R"("a\"b\\c\n\t\r")"},
      {none, String_class, "", 0, 0.0f, "\"\""},
      {negative, Integer_class, "-12", -12, -12.0f, "-12"},
      {half, Float_class, "2.5", 2, 2.5f, "2.5"},
      {whole, Float_class, "12.0", 12, 12.0f, "12.0"},
      {belowZero, Float_class, "-2.75", -2, -2.75f, "-2.75"},
      {huge, Float_class, "1e+10", kIntMax, 1e10f, "1e+10"},
      {hugeBelowZero, Float_class, "-1e+10", kIntMin, -1e10f, "-1e+10"},
      {empty, Array_class, "", 0, 0.0f, "#()"},
      {undefined, Undefined_class, "", 0, 0.0f, "undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.print);
    EXPECT_TRUE(c.value.isA(c.kind));
    EXPECT_STREQ(c.value.toText(), c.text);
    EXPECT_EQ(c.value.toInteger(), c.integer);
    EXPECT_EQ(c.value.toFloat(), c.real);
    EXPECT_EQ(printValue(c.value), c.print);
  }
  EXPECT_FALSE(digits.isA(Integer_class));
  // NaN converts to 0 instead of an undefined cast.
  EXPECT_EQ(Float(std::nanf("")).toInteger(), 0);
}

TEST(ScriptValueTest, ArraysHoldTheirElementsInOrder) {
  String name("a");
  Float real(0.5f);
  Array inner;
  inner.append(&real);
  inner.append(nullptr);
  // The constructor's number adds no elements: count follows appends only, and -5 gives 0 (525).
  Array outer(4);
  EXPECT_EQ(outer.append(&name), &name);
  outer.append(&inner);
  ASSERT_EQ(outer.count(), 2);
  EXPECT_EQ(outer.element(1), &inner);
  EXPECT_EQ(inner.element(1), &undefined);
  EXPECT_EQ(outer.element(2), &undefined);
  // Indexes past either end read as undefined, as does the null slot appended at 515.
  EXPECT_EQ(outer.element(-1), &undefined);
  EXPECT_EQ(printValue(outer), R"(#("a", #(0.5, undefined)))");
  EXPECT_EQ(Array(-5).count(), 0);
}

TEST(ScriptValueTest, ArraysThatHoldThemselvesPrintWithinBounds) {
  Array loop;
  loop.append(&loop);
  std::string expected;
  // A self-holding array prints kValuePrintDepthLimit levels of "#(" and then "#(...)" where the
  // depth limit stops it.
  for (int i = 0; i < kValuePrintDepthLimit; ++i) expected += "#(";
  expected += "#(...)";
  for (int i = 0; i < kValuePrintDepthLimit; ++i) expected += ")";
  EXPECT_EQ(printValue(loop), expected);

  // Three references a level would be 3^16 elements: the print stops at its element limit.
  Array wide;
  // With three self-references a level, the elements to print grow threefold per level. The check
  // shows the output stays under 20 MiB and is cut off with "...".
  for (int i = 0; i < 3; ++i) wide.append(&wide);
  const std::string printed = printValue(wide);
  EXPECT_LT(printed.size(), size_t{20} << 20);
  EXPECT_NE(printed.find("..."), std::string::npos);
}

}  // namespace

/*
 * Exercises the binary and unary operator functions on TnExpressionValue operands built from text.
 * The text decides each operand's kind, and the tables show the result kind follows from it: two
 * integers give an integer, a float on either side gives a float printed with six decimals, and a
 * string side gives an integer from a text comparison. Each case records the printed result, so
 * wrapping, division by zero and unknown words are all fixed by example.
 */
#include "expr/TnExpressionOperators.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct Result {
  TnExpressionValue::Kind kind;
  std::string printed;
};

// Both operands come from text, so "7" acts as an integer, "7.5" as a float and "abc" as a string,
// as the tables below rely on.
Result binary(const char* left, const char* word, const char* right) {
  TnExpressionValue a{TnString(left)};
  TnExpressionValue b{TnString(right)};
  TnExpressionValue out;
  applyBinaryOperator(word, a, b, out);
  // The kind is read after the call; toText then renders the value for comparison with the table.
  return {out.kind(), out.toText().cStr()};
}

struct BinaryCase {
  const char* left;
  const char* word;
  const char* right;
  const char* printed;
};

// Labels each failure with the whole expression, so a failing row can be found in the table.
void expectBinary(const BinaryCase* cases, size_t count, TnExpressionValue::Kind kind) {
  for (size_t i = 0; i < count; ++i) {
    const BinaryCase& c = cases[i];
    const Result r = binary(c.left, c.word, c.right);
    const std::string what = std::string(c.left) + " " + c.word + " " + c.right;
    EXPECT_EQ(r.kind, kind) << what;
    EXPECT_EQ(r.printed, c.printed) << what;
  }
}

TEST(TnExpressionOperators, IntegerRules) {
  // Worked rules: division truncates toward zero (-7 / 2 = -3), division by zero returns the left
  // operand and modulo by zero gives 0, ^ is exclusive or (6 ^ 3 = 5), shift counts keep only
  // their low five bits (1 << 33 = 2), right shifts keep the sign (-8 >> 1 = -4), in and has test
  // equality, and words with no rule such as pow, =~ or the upper-case ADD give 0.
  const BinaryCase cases[] = {
      {"7", "/", "2", "3"},      {"7", "div", "0", "7"},   {"-7", "/", "2", "-3"},
      {"7", "%", "0", "0"},      {"-7", "mod", "2", "-1"}, {"6", "*", "3", "18"},
      {"6", "mul", "-3", "-18"}, {"6", "^", "3", "5"},     {"6", "xor", "3", "5"},
      {"6", "+", "3", "9"},      {"6", "add", "3", "9"},   {"6", "-", "8", "-2"},
      {"6", "sub", "3", "3"},    {"6", "&", "3", "2"},     {"6", "|", "3", "7"},
      {"6", "&&", "0", "0"},     {"6", "and", "3", "1"},   {"0", "||", "0", "0"},
      {"0", "or", "3", "1"},     {"1", "<<", "33", "2"},   {"1", "ls", "4", "16"},
      {"-8", ">>", "1", "-4"},   {"-8", "rs", "2", "-2"},  {"3", "=", "3", "1"},
      {"3", "==", "4", "0"},     {"3", "eq", "3", "1"},    {"3", "!=", "4", "1"},
      {"3", "ne", "3", "0"},     {"3", "<>", "4", "1"},    {"3", "<", "4", "1"},
      {"3", "lt", "3", "0"},     {"3", ">", "4", "0"},     {"4", "gt", "3", "1"},
      {"3", "<=", "3", "1"},     {"4", "le", "3", "0"},    {"3", ">=", "3", "1"},
      {"3", "ge", "4", "0"},     {"3", "in", "3", "1"},    {"3", "has", "4", "0"},
      {"3", "max", "-4", "3"},   {"3", "min", "-4", "-4"}, {"3", "=~", "3", "0"},
      {"3", "pow", "3", "0"},    {"3", "ADD", "3", "0"},
  };
  expectBinary(cases, std::size(cases), TnExpressionValue::kInteger);
}

// Arithmetic wraps as 32-bit two's complement; the overflowing divisions and shifts by any count
// give defined results.
TEST(TnExpressionOperators, IntegerEdgesWrapAndStayDefined) {
  // Traced: 65536 * 65536 = 2^32, whose low 32 bits are 0; (2^31 - 1)^2 = 2^62 - 2^32 + 1 leaves
  // 1; INT_MIN / -1 gives INT_MIN and INT_MIN % -1 gives 0; a shift by -1 acts as one by 31 and a
  // shift by 32 as one by 0, so 1 << -1 = INT_MIN and INT_MIN >> -1 = -1.
  const BinaryCase cases[] = {
      {"2147483647", "+", "1", "-2147483648"},
      {"-2147483648", "-", "1", "2147483647"},
      {"65536", "*", "65536", "0"},
      {"2147483647", "*", "2147483647", "1"},
      {"-2147483648", "/", "-1", "-2147483648"},
      {"-2147483648", "%", "-1", "0"},
      {"-2147483648", "/", "0", "-2147483648"},
      {"1", "<<", "-1", "-2147483648"},
      {"1", "<<", "32", "1"},
      {"3", "<<", "31", "-2147483648"},
      {"-1", ">>", "100", "-1"},
      {"-2147483648", ">>", "-1", "-1"},
  };
  expectBinary(cases, std::size(cases), TnExpressionValue::kInteger);

  TnExpressionValue smallest(int32_t{INT_MIN});
  TnExpressionValue out;
  // Unary negation wraps the same way: negating INT_MIN leaves INT_MIN.
  applyUnaryOperator("--", smallest, out);
  EXPECT_EQ(out.toInt(), INT_MIN);
}

TEST(TnExpressionOperators, FloatRules) {
  // With either operand a float, arithmetic and comparisons work in floating point and truth
  // values print as 1.000000 or 0.000000; %, the bitwise words, shifts, =~ and even <> give
  // 0.000000, and 3e38 * 10 overflows to inf.
  const BinaryCase cases[] = {
      {"7.5", "/", "0", "7.500000"},
      {"1.0", "div", "4", "0.250000"},
      {"2", "+", "1.5", "3.500000"},
      {"2.5", "add", "1", "3.500000"},
      {"2.5", "-", "1", "1.500000"},
      {"2.5", "sub", "3", "-0.500000"},
      {"2.5", "*", "2", "5.000000"},
      {"2.5", "mul", ".5", "1.250000"},
      {"1.5", "<", "2", "1.000000"},
      {"1.5", "lt", "1", "0.000000"},
      {"1.5", ">", "2", "0.000000"},
      {"1.5", "gt", "1", "1.000000"},
      {"1.5", "<=", "1.5", "1.000000"},
      {"1.5", "le", "1", "0.000000"},
      {"1.5", ">=", "2", "0.000000"},
      {"1.5", "ge", "1.5", "1.000000"},
      {"1.5", "=", "1.5", "1.000000"},
      {"1.5", "==", "2", "0.000000"},
      {"1.5", "eq", "1.5", "1.000000"},
      {"1.5", "!=", "2", "1.000000"},
      {"1.5", "ne", "1.5", "0.000000"},
      {"1.5", "in", "1.5", "1.000000"},
      {"1.5", "has", "2", "0.000000"},
      {"1.5", "&&", "0", "0.000000"},
      {"1.5", "and", "2", "1.000000"},
      {"0.0", "||", "0", "0.000000"},
      {"1.5", "or", "0", "1.000000"},
      {"1.5", "max", "2", "2.000000"},
      {"1.5", "min", "2", "1.500000"},
      {"1.5", "<>", "2", "0.000000"},
      {"7.5", "%", "2", "0.000000"},
      {"1.5", "&", "1", "0.000000"},
      {"1.5", "|", "1", "0.000000"},
      {"1.5", "^", "1", "0.000000"},
      {"1.5", "<<", "1", "0.000000"},
      {"1.5", "=~", "1", "0.000000"},
      {"300000000000000000000000000000000000000.0", "*", "10", "inf"},
      {"-300000000000000000000000000000000000000.0", "-",
       "300000000000000000000000000000000000000.0", "-inf"},
  };
  expectBinary(cases, std::size(cases), TnExpressionValue::kFloat);
}

TEST(TnExpressionOperators, StringRulesCompareTexts) {
  // Only the equality words compare the texts; ordering, arithmetic and most logic with a string
  // side give 0, as abc < abd shows, though 5x && 2y gives 1. A number beside a string compares by
  // its printed text, so 2 differs from 2x.
  const BinaryCase cases[] = {
      {"abc", "=", "abc", "1"},  {"abc", "==", "abd", "0"},      {"abc", "eq", "abc", "1"},
      {"abc", "!=", "abd", "1"}, {"abc", "ne", "abc", "0"},      {"abc", "<", "abd", "0"},
      {"abd", ">", "abc", "0"},  {"abc", "<>", "abd", "0"},      {"2", "+", "abc", "0"},
      {"1", "and", "abc", "0"},  {"5x", "&&", "2y", "1"},        {"x", "||", "y", "0"},
      {"x", "or", "y", "0"},     {"x", "max", "y", "0"},         {"x", "=~", "x", "0"},
      {"2", "=", "2x", "0"},     {"2.5", "=", "2.500000x", "0"},
  };
  expectBinary(cases, std::size(cases), TnExpressionValue::kInteger);
  // The integer operand prints itself for the comparison.
  EXPECT_EQ(binary("7", "!=", "seven").printed, "1");
}

TEST(TnExpressionOperators, InAndHasSplitTheListSide) {
  // in splits its right side on commas and has splits its left side, then the other operand's
  // printed text is compared with each piece. A space after a comma is dropped, an empty piece
  // between commas counts but a trailing comma adds none, and braces or quotes keep their commas
  // inside one piece, so a does not match {a,b}.
  const BinaryCase cases[] = {
      {"3", "in", "1,2,3", "1"},
      {"4", "in", "1,2,3", "0"},
      {"1.5", "in", "1.5,2", "0"},  // the float prints as 1.500000
      {"1.5", "in", "1.500000,2", "1"},
      {"b", "in", "a, b", "1"},
      {"a,b", "has", "b", "1"},
      {"a,b", "has", "c", "0"},
      {"b", "has", "a,b", "0"},
      {"", "in", "a,,b", "1"},
      {"", "in", "a,", "0"},
      {"{a,b}", "in", "x,{a,b}", "1"},
      {"'a,b'", "in", "'a,b',c", "1"},
      {"a", "in", "{a,b}", "0"},
  };
  expectBinary(cases, std::size(cases), TnExpressionValue::kInteger);
}

TEST(TnExpressionOperators, ResultMayBeAnOperand) {
  TnExpressionValue a(int32_t{6});
  TnExpressionValue b(int32_t{3});
  // The output may be one of the operands: both inputs are read before a is overwritten, giving 6
  // - 3 = 3.
  applyBinaryOperator("-", a, b, a);
  EXPECT_EQ(a.toInt(), 3);
  TnExpressionValue s{TnString("x,y")};
  // x,y has x,y splits the left into x and y, neither equal to the whole text x,y, so the string
  // value becomes the integer 0.
  applyBinaryOperator("has", s, s, s);
  EXPECT_EQ(s.kind(), TnExpressionValue::kInteger);
  EXPECT_EQ(s.toInt(), 0);
}

TEST(TnExpressionOperators, UnaryRules) {
  // - and -- both negate, ! and not give logical negation, and words with no unary rule, such as
  // abs, give zero of the operand's kind; ~ on 5 also gives 0.
  struct Case {
    const char* word;
    const char* operand;
    TnExpressionValue::Kind kind;
    const char* printed;
  } cases[] = {
      {"!", "0", TnExpressionValue::kInteger, "1"},
      {"not", "5", TnExpressionValue::kInteger, "0"},
      {"-", "5", TnExpressionValue::kInteger, "-5"},
      {"--", "-5", TnExpressionValue::kInteger, "5"},
      {"~", "5", TnExpressionValue::kInteger, "0"},
      {"!", "0.0", TnExpressionValue::kFloat, "1.000000"},
      {"not", "0.5", TnExpressionValue::kFloat, "0.000000"},
      {"--", "2.5", TnExpressionValue::kFloat, "-2.500000"},
      {"-", "-2.5", TnExpressionValue::kFloat, "2.500000"},
      {"abs", "2.5", TnExpressionValue::kFloat, "0.000000"},
  };
  for (const auto& c : cases) {
    TnExpressionValue operand{TnString(c.operand)};
    TnExpressionValue out;
    applyUnaryOperator(c.word, operand, out);
    EXPECT_EQ(out.kind(), c.kind) << c.word << c.operand;
    EXPECT_STREQ(out.toText().cStr(), c.printed) << c.word << c.operand;
  }
}

TEST(TnExpressionOperators, UnaryOnAStringKeepsTheOutputText) {
  TnExpressionValue operand{TnString("abc")};
  TnExpressionValue fresh;
  // A string operand leaves the output's kind and text alone, so a fresh value stays an empty
  // string.
  applyUnaryOperator("not", operand, fresh);
  EXPECT_EQ(fresh.kind(), TnExpressionValue::kString);
  EXPECT_STREQ(fresh.toText().cStr(), "");

  TnExpressionValue used(int32_t{42});
  // The 42 printed by this call is what the output still shows after the operator, even though its
  // kind now reads as string.
  used.toText();
  applyUnaryOperator("--", operand, used);
  EXPECT_EQ(used.kind(), TnExpressionValue::kString);
  EXPECT_STREQ(used.toText().cStr(), "42");
}

}  // namespace

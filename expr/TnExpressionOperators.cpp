/*
 * Maps operator words to rules for each value kind and applies them. applyBinaryOperator looks the
 * word up in one table, takes the wider kind of its two operands, and sends both through the
 * integer, float or string rule. applyUnaryOperator handles the not and minus words directly. Each
 * rule returns zero for a word it has no case for, so an unknown word gives 0 rather than an
 * error.
 */
#include "expr/TnExpressionOperators.h"

#include <cstdint>
#include <cstring>

#include "core/TnStringList.h"
#include "core/TnTokenizer.h"

namespace {

// Internal operator identities; several words may map to one, and kNone stands for any word the
// table lacks.
enum class Op {
  kNone,
  kDivide,
  kRemainder,
  kMultiply,
  kBitXor,
  kAdd,
  kSubtract,
  kBitAnd,
  kBitOr,
  kAnd,
  kOr,
  kShiftLeft,
  kShiftRight,
  kEqual,
  kNotEqual,
  kIntegerNotEqual,  // "<>", which has no rule outside the integer kind
  kLess,
  kGreater,
  kLessOrEqual,
  kGreaterOrEqual,
  kIn,
  kHas,
  kMax,
  kMin,
};

struct OpWord {
  const char* word;
  Op op;
};

// Each word appears once; the unary words "!", "not" and "--" are absent, so used as binary words
// they give kNone and a zero result.
constexpr OpWord kBinaryWords[] = {
    {"/", Op::kDivide},
    {"div", Op::kDivide},
    {"%", Op::kRemainder},
    {"mod", Op::kRemainder},
    {"*", Op::kMultiply},
    {"mul", Op::kMultiply},
    {"^", Op::kBitXor},
    {"xor", Op::kBitXor},
    {"+", Op::kAdd},
    {"add", Op::kAdd},
    {"-", Op::kSubtract},
    {"sub", Op::kSubtract},
    {"&", Op::kBitAnd},
    {"|", Op::kBitOr},
    {"&&", Op::kAnd},
    {"and", Op::kAnd},
    {"||", Op::kOr},
    {"or", Op::kOr},
    {"<<", Op::kShiftLeft},
    {"ls", Op::kShiftLeft},
    {">>", Op::kShiftRight},
    {"rs", Op::kShiftRight},
    {"=", Op::kEqual},
    {"==", Op::kEqual},
    {"eq", Op::kEqual},
    {"!=", Op::kNotEqual},
    {"ne", Op::kNotEqual},
    {"<>", Op::kIntegerNotEqual},
    {"<", Op::kLess},
    {"lt", Op::kLess},
    {">", Op::kGreater},
    {"gt", Op::kGreater},
    {"<=", Op::kLessOrEqual},
    {"le", Op::kLessOrEqual},
    {">=", Op::kGreaterOrEqual},
    {"ge", Op::kGreaterOrEqual},
    {"in", Op::kIn},
    {"has", Op::kHas},
    {"max", Op::kMax},
    {"min", Op::kMin},
};

// A linear scan with exact, case-sensitive matching, so "DIV" or " div" gives kNone.
Op binaryOp(const TnString& word) {
  for (const OpWord& entry : kBinaryWords) {
    if (matchesWord(word, entry.word)) return entry.op;
  }
  return Op::kNone;
}

// Wrapping results: the exact value is computed in 64 bits, and the conversion to 32 bits keeps
// its low bits, as two's complement hardware would.
int32_t wrap(int64_t exact) { return static_cast<int32_t>(exact); }

// b is read three ways: widened for the arithmetic, replaced by 1 when zero so that 7 / 0 gives 7
// and 7 % 0 gives 0, and masked to its low five bits as a shift count so that 1 << 33 shifts by 1
// and gives 2.
int32_t integerRule(Op op, int32_t a, int32_t b) {
  const int64_t wideA = a;
  const int64_t divisor = b == 0 ? 1 : b;
  const int shift = b & 31;
  switch (op) {
    case Op::kDivide:
      return wrap(wideA / divisor);  // INT_MIN / -1 wraps to INT_MIN
    case Op::kRemainder:
      return wrap(wideA % divisor);  // INT_MIN % -1 is 0
    case Op::kMultiply:
      return wrap(wideA * b);
    case Op::kBitXor:
      return a ^ b;
    case Op::kAdd:
      // For example INT_MAX + 1 is 2147483648 in 64 bits and wraps to INT_MIN.
      return wrap(wideA + b);
    case Op::kSubtract:
      return wrap(wideA - b);
    case Op::kBitAnd:
      return a & b;
    case Op::kBitOr:
      return a | b;
    case Op::kAnd:
      // The logical words give the integer 1 or 0.
      return a != 0 && b != 0;
    case Op::kOr:
      return a != 0 || b != 0;
    case Op::kShiftLeft:
      // Shifted as unsigned so that a bit moved into the sign position is defined; the right shift
      // keeps the sign of a.
      return static_cast<int32_t>(static_cast<uint32_t>(a) << shift);
    case Op::kShiftRight:
      return a >> shift;
    case Op::kEqual:
    // On two integers, in and has fall back to plain equality.
    case Op::kIn:
    case Op::kHas:
      return a == b;
    case Op::kNotEqual:
    case Op::kIntegerNotEqual:
      return a != b;
    case Op::kLess:
      return a < b;
    case Op::kGreater:
      return a > b;
    case Op::kLessOrEqual:
      return a <= b;
    case Op::kGreaterOrEqual:
      return a >= b;
    case Op::kMax:
      return a > b ? a : b;
    case Op::kMin:
      return a < b ? a : b;
    case Op::kNone:
      break;
  }
  return 0;
}

// Computed in double, where no single-precision operands overflow, and rounded once.
float floatRule(Op op, float a, float b) {
  // Remainder, the bit words, the shifts and "<>" reach the default and give 0.0 for floats;
  // division by zero divides by 1.0 instead.
  const double x = a;
  const double y = b;
  switch (op) {
    case Op::kDivide:
      return roundToSingle(x / (y == 0.0 ? 1.0 : y));
    case Op::kMultiply:
      return roundToSingle(x * y);
    case Op::kAdd:
      return roundToSingle(x + y);
    case Op::kSubtract:
      return roundToSingle(x - y);
    case Op::kAnd:
      return a != 0.0f && b != 0.0f;
    case Op::kOr:
      return a != 0.0f || b != 0.0f;
    case Op::kEqual:
    case Op::kIn:
    case Op::kHas:
      return a == b;
    case Op::kNotEqual:
      return a != b;
    case Op::kLess:
      return a < b;
    case Op::kGreater:
      return a > b;
    case Op::kLessOrEqual:
      return a <= b;
    case Op::kGreaterOrEqual:
      return a >= b;
    case Op::kMax:
      return a > b ? a : b;
    case Op::kMin:
      return a > b ? b : a;
    default:
      return 0.0f;
  }
}

// True when `text` equals one piece of the comma list `list`.
bool isListMember(const TnString& text, const TnString& list) {
  TnStringList pieces;
  splitCommaList(list, pieces);
  for (int i = 0; i < pieces.count(); ++i) {
    if (*pieces.at(i) == text) return true;
  }
  return false;
}

int32_t stringRule(Op op, const TnExpressionValue& left, const TnExpressionValue& right) {
  switch (op) {
    case Op::kEqual:
      return left.toText() == right.toText();
    case Op::kNotEqual:
      return left.toText() != right.toText();
    case Op::kAnd:
      // And reads both texts as integers, so "2" and "x" give 0 because "x" reads as 0; the
      // ordering words and "or" give 0 for strings.
      return left.toInt() != 0 && right.toInt() != 0;
    case Op::kIn:
      // In asks whether the left text is a piece of the right list, and has asks the reverse: "b"
      // in "a,b" and "a,b" has "b" both give 1.
      return isListMember(left.toText(), right.toText());
    case Op::kHas:
      return isListMember(right.toText(), left.toText());
    default:
      return 0;
  }
}

}  // namespace

// Lengths are compared first, so a token that only starts with the word, such as "==" against "=",
// does not match.
bool matchesWord(const TnString& token, const char* word) {
  const size_t length = std::strlen(word);
  return static_cast<size_t>(token.length()) == length &&
         std::memcmp(token.cStr(), word, length) == 0;
}

void applyBinaryOperator(const TnString& word, const TnExpressionValue& left,
                         const TnExpressionValue& right, TnExpressionValue& result) {
  const Op op = binaryOp(word);
  // Kinds are ordered, so an integer with a float reads both as floats and anything with a string
  // compares texts; 2 + 1.5 goes through floatRule and gives 3.5.
  const auto wider = left.kind() > right.kind() ? left.kind() : right.kind();
  switch (wider) {
    case TnExpressionValue::kInteger:
      result.setInt(integerRule(op, left.toInt(), right.toInt()));
      break;
    case TnExpressionValue::kFloat:
      // Both operands are rounded to single precision before the rule, so an integer above 2^24
      // may lose low bits here, as 16777217 becomes 16777216.
      result.setFloat(
          floatRule(op, roundToSingle(left.toDouble()), roundToSingle(right.toDouble())));
      break;
    case TnExpressionValue::kString:
      // String results are integers: 1 or 0, and 0 for any word without a string rule.
      result.setInt(stringRule(op, left, right));
      break;
  }
}

void applyUnaryOperator(const TnString& word, const TnExpressionValue& operand,
                        TnExpressionValue& result) {
  const bool isNot = matchesWord(word, "!") || matchesWord(word, "not");
  const bool isMinus = matchesWord(word, "-") || matchesWord(word, "--");
  switch (operand.kind()) {
    case TnExpressionValue::kInteger: {
      const int32_t a = operand.toInt();
      // Negated in unsigned arithmetic, so INT_MIN wraps to itself.
      const int32_t negated = static_cast<int32_t>(0u - static_cast<uint32_t>(a));
      // Any other word gives 0, and "!" gives 1 only for zero; -5 gives 5, and INT_MIN stays
      // INT_MIN.
      result.setInt(isNot ? a == 0 : isMinus ? negated : 0);
      break;
    }
    case TnExpressionValue::kFloat: {
      const float a = static_cast<float>(operand.toDouble());
      // NaN does not equal zero, so "not" on NaN gives 0.0.
      result.setFloat(isNot ? (a == 0.0f ? 1.0f : 0.0f) : isMinus ? -a : 0.0f);
      break;
    }
    case TnExpressionValue::kString:
      // Only the kind is set, so when result is not the operand it keeps its own earlier text, not
      // the operand's.
      result.setKind(TnExpressionValue::kString);
      break;
  }
}

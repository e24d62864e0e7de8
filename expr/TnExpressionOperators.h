// The operators of the expression evaluator. An operator word is matched by exact text on every
// call; a word without a rule for the operands' kind gives 0 (0.0 in the float kind). Nothing is
// reported: division and remainder by zero divide by one instead.
#pragma once

#include "core/TnString.h"
#include "expr/TnExpressionValue.h"

// Exact, case-sensitive equality of a token and an operator word, without building a string.
bool matchesWord(const TnString& token, const char* word);

// Reads both operands in the wider of their kinds. Integers give an integer and wrap as 32-bit
// two's complement; floats give a float (comparisons 1.0 or 0.0); strings compare their texts
// and give the integer 1 or 0. `result` may be one of the operands.
void applyBinaryOperator(const TnString& word, const TnExpressionValue& left,
                         const TnExpressionValue& right, TnExpressionValue& result);

// "!" and "not" test for zero, "-" and "--" negate. A string operand makes the result a string
// and leaves its text as it was.
void applyUnaryOperator(const TnString& word, const TnExpressionValue& operand,
                        TnExpressionValue& result);

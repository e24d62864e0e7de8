// Builds an expression tree from tokens in postfix, prefix or infix notation and hands it to the
// root node, which adopts the bottom entry of the operand stack. The stacks live for one parse
// and delete every entry that the root does not adopt.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "core/TnStringList.h"
#include "expr/TnExpression.h"
#include "expr/TnExpressionList.h"

// The binding class of a token: a higher class binds tighter; 1 for operands and for "min",
// "max" and ":".
int32_t expressionOperatorClass(const TnString& token);

// One of the 45 operator words; "(", ")", ",", "--" and "?" are not among them.
bool isExpressionOperatorWord(const TnString& token);

class TnExpressionParser {
 public:
  explicit TnExpressionParser(TnExpression& root) : root_(root) {}
  TnExpressionParser(const TnExpressionParser&) = delete;
  TnExpressionParser& operator=(const TnExpressionParser&) = delete;

  // Each parses once: false when the tokens left other than one tree, when a binary operator
  // lacked an operand (postfix and prefix), and when nesting passes TnExpression::kMaxDepth.
  bool parsePostfix(const TnStringList& tokens);
  bool parsePrefix(const TnStringList& tokens);
  bool parseInfix(const TnStringList& tokens);

 private:
  TnExpression* newNode();
  void pushLeaf(const TnString& name);
  void pushOperand(TnExpression* node);
  void takeStackToken(const TnString& token, bool rightPopsFirst);
  bool takeInfixToken(const TnString& token, bool& expectOperand);
  bool openParenthesis();
  void closeParenthesis();
  void placeOperator(const TnString& word);
  void reduce(const TnString& word);
  void reduceAll();
  bool adopt();

  TnExpression& root_;
  TnExpressionList operands_;
  TnStringList operators_;
  int32_t openParentheses_ = 0;
  bool missingOperand_ = false;
};

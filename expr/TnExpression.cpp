/*
 * A node of an expression tree that owns its two children and holds one counted reference to an
 * optional resolver. Evaluation, truth tests, name collection and dumping all walk the tree
 * recursively from level 1, and a node deeper than kMaxDepth is not visited. A leaf's value comes
 * from its literal first, then from the resolver, then from the value callback, and otherwise is
 * its own name. The setters copy a callback or resolver into each visited node. Parsing splits
 * text into tokens and hands them to a TnExpressionParser that builds the tree into this node.
 */
#include "expr/TnExpression.h"

#include <climits>
#include <cstdio>

#include "core/TnTokenizer.h"
#include "expr/TnExpressionOperators.h"
#include "expr/TnExpressionParser.h"

namespace {

// Deletes a tree without recursion or extra memory: while the node has a left child, that child
// is rotated up over it; a node without one is deleted and its right child comes next. Each node
// is deleted childless, so its own destructor does not descend.
void deleteTree(TnExpression* node) {
  while (node != nullptr) {
    if (TnExpression* left = node->takeLeft()) {
      node->setLeft(left->takeRight());
      left->setRight(node);
      node = left;
    } else {
      TnExpression* right = node->takeRight();
      delete node;
      node = right;
    }
  }
}

// Gives back one reference and deletes the resolver once its count drops below one; a null
// resolver is ignored.
void releaseResolver(TnReference* resolver) {
  if (resolver == nullptr) return;
  resolver->release();
  if (resolver->refCount() < 1) delete resolver;
}

// The indent is padded with spaces, and a negative indent counts as none. The text is written by
// its length, not up to a NUL.
void printLine(int32_t indent, const TnString& text) {
  std::printf("%*s", indent > 0 ? indent : 0, "");
  std::fwrite(text.cStr(), 1, static_cast<size_t>(text.length()), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

// Both subtrees are detached and flattened by deleteTree, so a deep tree never recurses through
// destructors.
TnExpression::~TnExpression() {
  deleteTree(takeLeft());
  deleteTree(takeRight());
  releaseResolver(resolver_);
}

// The caller now owns the child, and this node no longer deletes it.
TnExpression* TnExpression::takeLeft() {
  TnExpression* child = left_;
  left_ = nullptr;
  return child;
}

TnExpression* TnExpression::takeRight() {
  TnExpression* child = right_;
  right_ = nullptr;
  return child;
}

bool TnExpression::isUnary() const {
  return matchesWord(token_, "not") || matchesWord(token_, "!") || matchesWord(token_, "--");
}

// Preorder: the node itself, then its left subtree, then its right one.
template <class Visit>
void TnExpression::forEachNode(Visit visit, int32_t level) {
  if (level > kMaxDepth) return;
  visit(*this);
  if (left_ != nullptr) left_->forEachNode(visit, level + 1);
  if (right_ != nullptr) right_->forEachNode(visit, level + 1);
}

void TnExpression::setValueCallback(ValueCallback callback) {
  forEachNode([callback](TnExpression& node) { node.valueCallback_ = callback; }, 1);
}

void TnExpression::setTestCallback(TestCallback callback) {
  forEachNode([callback](TnExpression& node) { node.testCallback_ = callback; }, 1);
}

void TnExpression::setResolver(TnReference* resolver) {
  forEachNode([resolver](TnExpression& node) { node.replaceResolver(resolver); }, 1);
}

// The new reference is taken before the old one is given back, so setting the same resolver
// again never lets its count touch zero.
void TnExpression::replaceResolver(TnReference* resolver) {
  if (resolver != nullptr) resolver->addRef();
  releaseResolver(resolver_);
  resolver_ = resolver;
}

void TnExpression::evaluate(TnExpressionValue& out) const { evaluateAt(out, 1); }

// With the depth passed, `out` is left as it was. On a leaf, a resolver takes precedence over the
// value callback. For example, a leaf with no literal, resolver or callback yields its name. On an
// inner node, the right side is evaluated first and is the only operand of a unary operator; a
// binary node missing its left child writes nothing.
void TnExpression::evaluateAt(TnExpressionValue& out, int32_t level) const {
  if (level > kMaxDepth) return;
  if (isLeaf()) {
    if (value_.length() > 0) {
      out.setText(value_);
    } else if (resolver_ != nullptr || valueCallback_ != nullptr) {
      TnString supplied;
      if (resolver_ != nullptr) {
        resolver_->value(name_, supplied);
      } else {
        valueCallback_(name_, supplied);
      }
      out.setText(supplied);
    } else {
      out.setText(name_);
    }
    return;
  }
  if (right_ == nullptr) return;
  TnExpressionValue rightValue;
  right_->evaluateAt(rightValue, level + 1);
  if (isUnary()) {
    applyUnaryOperator(token_, rightValue, out);
  } else if (left_ != nullptr) {
    TnExpressionValue leftValue;
    left_->evaluateAt(leftValue, level + 1);
    applyBinaryOperator(token_, leftValue, rightValue, out);
  }
}

bool TnExpression::test() const { return testAt(1); }

// Only a resolver or test callback can make a leaf false; a literal, a bare name or the passed
// depth counts as true. On an inner node, the right side must pass first, and the left is checked
// only for a binary operator.
bool TnExpression::testAt(int32_t level) const {
  if (level > kMaxDepth) return true;
  if (isLeaf()) {
    if (value_.length() > 0) return true;
    if (resolver_ != nullptr) return resolver_->isTrue(name_);
    if (testCallback_ != nullptr) return testCallback_(name_);
    return true;
  }
  if (right_ == nullptr) return true;
  if (!right_->testAt(level + 1)) return false;
  if (isUnary() || left_ == nullptr) return true;
  return left_->testAt(level + 1);
}

void TnExpression::collectNames(TnStringList& names) const { collectNamesAt(names, 1); }

// A node without a resolver contributes nothing from its subtree. Each leaf name the resolver
// knows is appended as a new copy, and a copy the list does not take is deleted.
void TnExpression::collectNamesAt(TnStringList& names, int32_t level) const {
  if (level > kMaxDepth || resolver_ == nullptr) return;
  if (isLeaf() && resolver_->exists(name_)) {
    auto* copy = new TnString(name_);
    if (!names.append(copy)) delete copy;
    return;
  }
  if (right_ != nullptr) right_->collectNamesAt(names, level + 1);
  if (!isUnary() && left_ != nullptr) left_->collectNamesAt(names, level + 1);
}

void TnExpression::dump(int32_t indent) const { dumpAt(indent, 1); }

void TnExpression::dumpAt(int32_t indent, int32_t level) const {
  if (level > kMaxDepth) return;
  if (isLeaf()) {
    printLine(indent, name_);
    return;
  }
  printLine(indent, token_);
  // Saturates instead of overflowing a signed int.
  const int32_t inner = indent > INT_MAX - 2 ? INT_MAX : indent + 2;
  if (left_ != nullptr) left_->dumpAt(inner, level + 1);
  if (right_ != nullptr) right_->dumpAt(inner, level + 1);
}

// Takes the source's token, name, value and children. The resolver and the callbacks of this node
// stay as they were.
void TnExpression::adoptTree(TnExpression& source) {
  if (&source == this) return;
  // Everything is taken from the source before the old tree goes, which may hold the source.
  token_ = source.token_;
  name_ = source.name_;
  value_ = source.value_;
  TnExpression* left = source.takeLeft();
  TnExpression* right = source.takeRight();
  deleteTree(takeLeft());
  deleteTree(takeRight());
  left_ = left;
  right_ = right;
}

bool TnExpression::parse(const TnString& text, int32_t mode) {
  TnStringList tokens;
  tokenizeExpression(text, tokens);
  return parseTokens(tokens, mode);
}

void TnExpression::parseParenthesised(const TnString& text) {
  TnStringList tokens;
  tokenizeParens(text, tokens);
  parseInfix(tokens);
}

void TnExpression::parseCommaSeparated(const TnString& text) {
  TnStringList tokens;
  tokenizeCommas(text, tokens);
  parseInfix(tokens);
}

// Any mode other than kPostfix or kPrefix parses as infix.
bool TnExpression::parseTokens(const TnStringList& tokens, int32_t mode) {
  if (mode == kPostfix) return parsePostfix(tokens);
  if (mode == kPrefix) return parsePrefix(tokens);
  return parseInfix(tokens);
}

bool TnExpression::parsePostfix(const TnStringList& tokens) {
  return TnExpressionParser(*this).parsePostfix(tokens);
}

bool TnExpression::parsePrefix(const TnStringList& tokens) {
  return TnExpressionParser(*this).parsePrefix(tokens);
}

bool TnExpression::parseInfix(const TnStringList& tokens) {
  return TnExpressionParser(*this).parseInfix(tokens);
}

int32_t TnExpression::operatorClass(const TnString& token) {
  return expressionOperatorClass(token);
}

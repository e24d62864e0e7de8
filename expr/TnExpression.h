// One node of an expression tree. A node with a name is a leaf that names a value; any other node
// carries an operator word over one child ("not", "!" and "--", on the right) or two. A node owns
// its children and holds one counted reference on its resolver; its call-backs are borrowed.
// Nodes write no fields, so a tree is never stored or sent.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringList.h"
#include "expr/TnExpressionValue.h"
#include "expr/TnReference.h"

class TnExpression : public TnRecord<TnExpression> {
 public:
  static constexpr int kTypeCode = 65;
  static constexpr const char* kTypeName = "expression";
  static constexpr auto fields() { return std::tuple{}; }

  // The parsers refuse a tree of more levels, or parentheses nested deeper, than this. Every walk
  // over a tree (the whole-tree setters too) descends no further, so a deeper tree built by hand
  // cannot exhaust the stack; deleting a tree does not recurse at all.
  static constexpr int32_t kMaxDepth = 1000;

  // Parse modes; every other number parses infix.
  static constexpr int32_t kInfix = 0;
  static constexpr int32_t kPostfix = 1;
  static constexpr int32_t kPrefix = 2;

  using ValueCallback = void (*)(const TnString& name, TnString& value);
  using TestCallback = bool (*)(const TnString& name);

  TnExpression() = default;
  TnExpression(const TnExpression&) = delete;
  TnExpression& operator=(const TnExpression&) = delete;
  ~TnExpression() override;

  const TnString& token() const { return token_; }
  void setToken(const TnString& token) { token_ = token; }
  const TnString& value() const { return value_; }
  void setValue(const TnString& value) { value_ = value; }
  const TnString& name() const { return name_; }
  void setName(const TnString& name) { name_ = name; }

  // Setting a child makes the node own the new one and leaves the old one alone, so take the old
  // one first. Taking a child hands it to the caller and leaves the place empty.
  TnExpression* left() const { return left_; }
  void setLeft(TnExpression* child) { left_ = child; }
  TnExpression* takeLeft();
  TnExpression* right() const { return right_; }
  void setRight(TnExpression* child) { right_ = child; }
  TnExpression* takeRight();

  ValueCallback valueCallback() const { return valueCallback_; }
  TestCallback testCallback() const { return testCallback_; }
  TnReference* resolver() const { return resolver_; }

  // Whole-tree setters: this node, then its left subtree, then its right subtree. Each node takes
  // one reference on the new resolver and gives back the one it held.
  void setValueCallback(ValueCallback callback);
  void setTestCallback(TestCallback callback);
  void setResolver(TnReference* resolver);

  bool isLeaf() const { return name_.length() > 0; }
  bool isUnary() const;

  // Leaves take their fixed value, else the resolver's, else the value call-back's, else their
  // own name. An operator node without the operands it needs leaves `out` unchanged.
  void evaluate(TnExpressionValue& out) const;
  // True when every leaf the walk reaches tests true, right subtree first; operators are not
  // applied, so "not" passes its operand's truth through and "or" acts as "and".
  bool test() const;
  // Appends the names of leaves that each node's resolver knows, right subtree first.
  void collectNames(TnStringList& names) const;
  // Prints the tree to standard output, one node a line, children two blanks further in.
  void dump(int32_t indent) const;

  // Parsing replaces this node by the root of the new tree (its old children are deleted) and
  // gives every new node this node's call-backs and resolver. The result is true when the tokens
  // formed exactly one tree; a refused or empty parse leaves this node unchanged.
  bool parse(const TnString& text, int32_t mode);
  void parseParenthesised(const TnString& text);
  void parseCommaSeparated(const TnString& text);
  bool parseTokens(const TnStringList& tokens, int32_t mode);
  bool parsePostfix(const TnStringList& tokens);
  bool parsePrefix(const TnStringList& tokens);
  bool parseInfix(const TnStringList& tokens);
  static int32_t operatorClass(const TnString& token);

  // Takes the token, name, value and children of `source`, which keeps no children; this node's
  // old children are deleted.
  void adoptTree(TnExpression& source);

 private:
  void evaluateAt(TnExpressionValue& out, int32_t level) const;
  bool testAt(int32_t level) const;
  void collectNamesAt(TnStringList& names, int32_t level) const;
  void dumpAt(int32_t indent, int32_t level) const;
  template <class Visit>
  void forEachNode(Visit visit, int32_t level);
  void replaceResolver(TnReference* resolver);

  TnString token_;
  TnExpression* left_ = nullptr;
  TnExpression* right_ = nullptr;
  TnString value_;
  TnString name_;
  ValueCallback valueCallback_ = nullptr;
  TestCallback testCallback_ = nullptr;
  TnReference* resolver_ = nullptr;
};

#include "expr/TnExpressionParser.h"

#include <iterator>
#include <memory>

#include "expr/TnExpressionOperators.h"

namespace {

struct ClassWord {
  const char* word;
  int32_t operatorClass;
};

constexpr ClassWord kClasses[] = {
    {",", 1024}, {";", 1024}, {"(", 256},  {")", 256},  {"--", 128}, {"!", 128},  {"not", 128},
    {"/", 64},   {"*", 64},   {"div", 64}, {"mul", 64}, {"%", 64},   {"mod", 64}, {"+", 32},
    {"-", 32},   {"add", 32}, {"sub", 32}, {"&", 16},   {"|", 16},   {"^", 16},   {"xor", 16},
    {"=", 8},    {"==", 8},   {"eq", 8},   {"<>", 8},   {"=~", 8},   {"!=", 8},   {"ne", 8},
    {"<", 8},    {"lt", 8},   {">", 8},    {"gt", 8},   {"<=", 8},   {"le", 8},   {">=", 8},
    {"ge", 8},   {"in", 8},   {"has", 8},  {"&&", 4},   {"and", 4},  {"||", 4},   {"or", 4},
    {"<<", 2},   {">>", 2},   {"rs", 2},   {"ls", 2},
};

constexpr const char* kOperatorWords[] = {
    "min", "max", "sub", "add", "mul", "div", "xor", "mod", "^", "%",  "in", "has",
    "=",   "-",   "!",   "not", "&&",  "and", "||",  "or",  "&", "|",  "/",  "*",
    "==",  "eq",  "!=",  "=~",  "ne",  "<>",  "<",   "lt",  ">", "gt", "<=", "le",
    ">=",  "ge",  "+",   "<<",  ">>",  "rs",  "ls",  ";",   ":",
};
static_assert(std::size(kOperatorWords) == 45);

// Unary in postfix and prefix notation; infix adds its own unary minus "--".
bool isPrefixUnary(const TnString& word) {
  return matchesWord(word, "not") || matchesWord(word, "!");
}

bool isInfixUnary(const TnString& word) { return isPrefixUnary(word) || matchesWord(word, "--"); }

// True when the tree has more than `levels` levels; it looks no further down than that.
bool deeperThan(const TnExpression* node, int32_t levels) {
  if (node == nullptr) return false;
  if (levels == 0) return true;
  return deeperThan(node->left(), levels - 1) || deeperThan(node->right(), levels - 1);
}

}  // namespace

int32_t expressionOperatorClass(const TnString& token) {
  for (const ClassWord& entry : kClasses) {
    if (matchesWord(token, entry.word)) return entry.operatorClass;
  }
  return 1;
}

bool isExpressionOperatorWord(const TnString& token) {
  for (const char* word : kOperatorWords) {
    if (matchesWord(token, word)) return true;
  }
  return false;
}

TnExpression* TnExpressionParser::newNode() {
  auto* node = new TnExpression();
  node->setValueCallback(root_.valueCallback());
  node->setTestCallback(root_.testCallback());
  node->setResolver(root_.resolver());
  return node;
}

void TnExpressionParser::pushOperand(TnExpression* node) {
  if (!operands_.append(node)) delete node;
}

void TnExpressionParser::pushLeaf(const TnString& name) {
  TnExpression* leaf = newNode();
  leaf->setName(name);
  pushOperand(leaf);
}

// Postfix and prefix share this step; they differ in reading order and in which child the
// first pop gives.
void TnExpressionParser::takeStackToken(const TnString& token, bool rightPopsFirst) {
  if (!isExpressionOperatorWord(token)) {
    pushLeaf(token);
    return;
  }
  TnExpression* node = newNode();
  node->setToken(token);
  if (isPrefixUnary(token)) {
    node->setRight(operands_.pop());
  } else {
    TnExpression* first = operands_.pop();
    TnExpression* second = operands_.pop();
    if (second == nullptr) missingOperand_ = true;
    node->setRight(rightPopsFirst ? first : second);
    node->setLeft(rightPopsFirst ? second : first);
  }
  pushOperand(node);
}

bool TnExpressionParser::parsePostfix(const TnStringList& tokens) {
  for (int i = 0; i < tokens.count(); ++i) {
    if (const TnString* token = tokens.at(i)) takeStackToken(*token, true);
  }
  return adopt();
}

bool TnExpressionParser::parsePrefix(const TnStringList& tokens) {
  for (int i = tokens.count() - 1; i >= 0; --i) {
    if (const TnString* token = tokens.at(i)) takeStackToken(*token, false);
  }
  return adopt();
}

bool TnExpressionParser::parseInfix(const TnStringList& tokens) {
  bool expectOperand = true;
  for (int i = 0; i < tokens.count(); ++i) {
    const TnString* token = tokens.at(i);
    if (token != nullptr && !takeInfixToken(*token, expectOperand)) return false;
  }
  reduceAll();
  return adopt();
}

// False when the parse must stop: parentheses nested too deep.
bool TnExpressionParser::takeInfixToken(const TnString& token, bool& expectOperand) {
  if (matchesWord(token, "(")) {
    expectOperand = true;
    return openParenthesis();
  }
  if (matchesWord(token, ")")) {
    closeParenthesis();
    expectOperand = false;
  } else if (!isExpressionOperatorWord(token)) {
    pushLeaf(token);
    expectOperand = false;
  } else if (expectOperand && matchesWord(token, "-")) {
    placeOperator("--");
  } else if (expectOperand && !isPrefixUnary(token)) {
    // A binary word where an operand belongs stands for itself.
    pushLeaf(token);
    expectOperand = false;
  } else {
    placeOperator(token);
    expectOperand = true;
  }
  return true;
}

bool TnExpressionParser::openParenthesis() {
  if (++openParentheses_ > TnExpression::kMaxDepth) return false;
  auto* open = new TnString("(");
  if (!operators_.append(open)) delete open;
  return true;
}

// An unmatched ")" reduces everything waiting and is otherwise ignored.
void TnExpressionParser::closeParenthesis() {
  while (std::unique_ptr<TnString> word{operators_.pop()}) {
    if (matchesWord(*word, "(")) {
      --openParentheses_;
      return;
    }
    reduce(*word);
  }
}

// Only a waiting operator of a strictly higher class is reduced first, so operators of one
// class group from the right.
void TnExpressionParser::placeOperator(const TnString& word) {
  const int32_t wordClass = expressionOperatorClass(word);
  for (const TnString* top = operators_.top();
       top != nullptr && !matchesWord(*top, "(") && expressionOperatorClass(*top) > wordClass;
       top = operators_.top()) {
    std::unique_ptr<TnString> waiting{operators_.pop()};
    reduce(*waiting);
  }
  auto* placed = new TnString(word);
  if (!operators_.append(placed)) delete placed;
}

// A missing operand leaves its child null; that is no failure in infix.
void TnExpressionParser::reduce(const TnString& word) {
  TnExpression* node = newNode();
  node->setToken(word);
  node->setRight(operands_.pop());
  if (!isInfixUnary(word)) node->setLeft(operands_.pop());
  pushOperand(node);
}

// An unclosed "(" becomes a node of its own.
void TnExpressionParser::reduceAll() {
  while (std::unique_ptr<TnString> word{operators_.pop()}) reduce(*word);
}

bool TnExpressionParser::adopt() {
  TnExpression* bottom = operands_.at(0);
  if (bottom == nullptr || deeperThan(bottom, TnExpression::kMaxDepth)) return false;
  root_.adoptTree(*bottom);
  return !missingOperand_ && operands_.count() == 1;
}

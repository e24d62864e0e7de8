/*
 * Drives TnExpression parsing from text and from token lists in three modes, where the cases show
 * mode 0 reading infix, 1 postfix and 2 prefix. The shape helper prints a tree as nested (token
 * left right) so its grouping can be compared, and evaluated starts from a sentinel value so a
 * tree that computes nothing shows unchanged. Further tests cover operator classes, the other
 * tokenizers, resolver counts, what a failed parse leaves in the root, the nesting limit kMaxDepth
 * and a seeded random fuzz.
 */
#include "expr/TnExpressionParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A tree as text: a leaf by its name, an operator as (token left right) with _ for no child.
std::string shape(const TnExpression* node) {
  if (node == nullptr) return "_";
  if (node->isLeaf()) return node->name().cStr();
  // A node with neither token nor children, as an empty or failed parse can leave, prints as none.
  if (node->token().length() == 0 && node->left() == nullptr && node->right() == nullptr) {
    return "none";
  }
  return std::string("(") + node->token().cStr() + " " + shape(node->left()) + " " +
         shape(node->right()) + ")";
}

std::string evaluated(const TnExpression& tree) {
  TnExpressionValue out{TnString("unchanged")};
  tree.evaluate(out);
  return out.toText().cStr();
}

TnStringList tokens(const std::string& text) {
  TnStringList list;
  size_t start = 0;
  // Splits on single spaces and skips empty pieces, so "a  b" yields a and b, and "" yields an
  // empty list.
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) list.append(new TnString(text.substr(start, end - start).c_str()));
    start = end + 1;
  }
  return list;
}

struct ParseCase {
  const char* text;
  int32_t mode;
  bool ok;
  const char* value;
};

TEST(TnExpressionParser, EvaluatesInEveryMode) {
  // Higher operator classes bind tighter: 1 << 2 + 1 is 1 << 3 = 8 and 3 min 1 + 5 is min(3, 6) =
  // 3. Within a class grouping is from the right, so 8 / 4 / 2 is 8 / 2 = 4. Mode 7 parses the
  // infix example as mode 0 does, and a failed parse evaluates to unchanged.
  const ParseCase cases[] = {
      {"1 + 2 * 3", 0, true, "7"},
      {"( 1 + 2 ) * 3", 0, true, "9"},
      {"(1+2)*3", 0, true, "9"},
      {"10 - 4 - 3", 0, true, "9"},  // operators of one class group from the right
      {"8 / 4 / 2", 0, true, "4"},
      {"- 3 * 2", 0, true, "-6"},
      {"2 - - 3", 0, true, "5"},
      {"not 0", 0, true, "1"},
      {"! 1 = 0", 0, true, "1"},
      {"1 < 2 && 3 > 2", 0, true, "1"},
      {"1 << 2 + 1", 0, true, "8"},
      {"2 + 1.5", 0, true, "3.500000"},
      {"7 / 0", 0, true, "7"},
      {"7 % 0", 0, true, "0"},
      {"7.5 / 0", 0, true, "7.500000"},
      {"1 + abc", 0, true, "0"},
      {"abc = 'abc'", 0, true, "1"},
      {"abc != abd", 0, true, "1"},
      {"3 in '1,2,3'", 0, true, "1"},
      {"b in 'a, b'", 0, true, "1"},
      {"'a,b' has b", 0, true, "1"},
      {"1.5 in '1.5,2'", 0, true, "0"},
      {"3 min 1 + 5", 0, true, "3"},
      {"3 max 2 * 4", 0, true, "8"},
      {"1 2 -", 1, true, "-1"},
      {"1 2 3 * +", 1, true, "7"},
      {"1 !", 1, true, "0"},
      {"1.5 2 max", 1, true, "2.000000"},
      {"- 1 2", 2, true, "-1"},
      {"+ 1 * 2 3", 2, true, "7"},
      {"not 0", 2, true, "1"},
      {"2 - 3 * 2", 7, true, "-4"},
      {"1 -", 1, false, "unchanged"},
      {"- 1", 2, false, "unchanged"},
  };
  for (const auto& c : cases) {
    TnExpression root;
    EXPECT_EQ(root.parse(c.text, c.mode), c.ok) << c.text << " mode " << c.mode;
    EXPECT_EQ(evaluated(root), c.value) << c.text << " mode " << c.mode;
  }
}

struct ShapeCase {
  const char* tokens;
  int32_t mode;
  bool ok;
  const char* shape;
};

TEST(TnExpressionParser, BuildsTreesOfTheExpectedShape) {
  // A minus after an operator becomes the one-sided -- node, ; (class 1024) groups before +, an
  // unmatched ( stays as a node with that token, and stray ) tokens are skipped. A leading
  // operator or two operands in a row fail, leaving the first item as a leaf, while 1 + succeeds
  // as (+ _ 1).
  const ShapeCase cases[] = {
      {"a + b * c", 0, true, "(+ a (* b c))"},
      {"a * b + c", 0, true, "(+ (* a b) c)"},
      {"a - b - c", 0, true, "(- a (- b c))"},
      {"a - - b", 0, true, "(- a (-- _ b))"},
      {"! a = b", 0, true, "(= (! _ a) b)"},
      {"a min b + c", 0, true, "(min a (+ b c))"},
      {"a ; b + c", 0, true, "(+ (; a b) c)"},
      {"a , b", 0, false, "a"},
      {"1 +", 0, true, "(+ _ 1)"},
      {"( a", 0, true, "(( _ a)"},
      {"a )", 0, true, "a"},
      {"a ) ) + b", 0, true, "(+ a b)"},
      {"( )", 0, false, "none"},
      {"", 0, false, "none"},
      {"a b", 0, false, "a"},
      {"* 2", 0, false, "*"},
      {"-- a", 0, false, "--"},
      {"? a", 0, false, "?"},
      {"a b c * +", 1, true, "(+ a (* b c))"},
      {"( )", 1, false, "("},
      {"a --", 1, false, "a"},
      {"!", 1, true, "(! _ _)"},
      {"-", 1, false, "(- _ _)"},
      {"+ a * b c", 2, true, "(+ a (* b c))"},
      {"- a", 2, false, "(- a _)"},
      {"not a", 2, true, "(not _ a)"},
  };
  for (const auto& c : cases) {
    TnExpression root;
    EXPECT_EQ(root.parseTokens(tokens(c.tokens), c.mode), c.ok) << c.tokens;
    EXPECT_EQ(shape(&root), c.shape) << c.tokens;
  }
}

TEST(TnExpressionParser, OperatorClasses) {
  struct Case {
    const char* token;
    int32_t operatorClass;
  } cases[] = {
      {",", 1024}, {";", 1024}, {"(", 256}, {")", 256},  {"--", 128}, {"!", 128},  {"not", 128},
      {"/", 64},   {"mod", 64}, {"+", 32},  {"sub", 32}, {"|", 16},   {"xor", 16}, {"=~", 8},
      {"in", 8},   {"has", 8},  {"ge", 8},  {"||", 4},   {"and", 4},  {"<<", 2},   {"ls", 2},
      {"min", 1},  {"max", 1},  {":", 1},   {"?", 1},    {"abc", 1},  {"AND", 1},  {"", 1},
  };
  // Classes run from 1024 for , and ; down to 1 for min, max, :, ? and any unknown or empty word;
  // the match is case-sensitive, so AND falls to 1.
  for (const auto& c : cases) {
    EXPECT_EQ(TnExpression::operatorClass(c.token), c.operatorClass) << c.token;
  }
  // Being an operator word is separate from the class: : counts as a word, while parentheses, the
  // comma, --, ? and Not do not.
  EXPECT_TRUE(isExpressionOperatorWord(":"));
  EXPECT_TRUE(isExpressionOperatorWord("=~"));
  for (const char* word : {"(", ")", ",", "--", "?", "Not"}) {
    EXPECT_FALSE(isExpressionOperatorWord(word)) << word;
  }
}

TEST(TnExpressionParser, OtherTokenizers) {
  TnExpression parens;
  // A parenthesised group and a quoted text each become one leaf without their brackets or quotes.
  parens.parseParenthesised("(a+b) * 'c d'");
  EXPECT_EQ(shape(&parens), "(* a+b c d)");

  TnExpression commas;
  // Only the first comma-separated item ends up in the root.
  commas.parseCommaSeparated("a , b");
  EXPECT_EQ(shape(&commas), "a");
}

// Every new node takes the root's call-backs and one reference on its resolver.
TEST(TnExpressionParser, NewNodesTakeTheRootsSources) {
  auto* resolver = new TnReference();
  TnExpression root;
  root.setResolver(resolver);
  root.setValueCallback([](const TnString&, TnString& out) { out = "9"; });
  ASSERT_TRUE(root.parse("blehx + 1 * y", 0));
  // The five nodes +, blehx, *, 1 and y each hold one reference on the resolver.
  EXPECT_EQ(resolver->refCount(), 5);
  EXPECT_EQ(root.right()->right()->valueCallback(), root.valueCallback());
  // The resolver is preferred to the callback, so y stands for itself, 1 * y pairs an integer with
  // a string and gives 0, and blehx + 0 gives 0 too.
  EXPECT_EQ(evaluated(root), "0");  // blehx + (1 * y): no rule for strings

  TnStringList names;
  root.collectNames(names);
  EXPECT_STREQ(names.joinStrings(",").cStr(), "blehx");

  ASSERT_TRUE(root.parse("blehy", 0));
  // Reparsing to one leaf frees the other four nodes together with their references.
  EXPECT_EQ(resolver->refCount(), 1);
}

// A parse replaces the old tree and discards every stack entry it does not adopt; the test tree
// runs under the leak checker, which sees anything left behind.
TEST(TnExpressionParser, ReparseAndFailedParsesFreeWhatTheyDrop) {
  TnExpression root;
  ASSERT_TRUE(root.parse("1 + 2 * 3", 0));
  // Four trees remain; the root takes the first.
  ASSERT_FALSE(root.parse("1 + 2 ( 3 * 4 ) 5 - 6 7", 0));
  EXPECT_EQ(shape(&root), "1");
  // In postfix mode the extra operands 3 4 * 5 are dropped and the first finished tree, (+ 1 2),
  // is kept.
  ASSERT_FALSE(root.parse("1 2 + 3 4 * 5", 1));
  EXPECT_EQ(shape(&root), "(+ 1 2)");
  // An empty input fails without touching the tree from the previous parse.
  ASSERT_FALSE(root.parse("", 0));
  EXPECT_EQ(shape(&root), "(+ 1 2)");
  ASSERT_TRUE(root.parse("x", 2));
  EXPECT_EQ(shape(&root), "x");
}

std::string repeated(const std::string& piece, int count) {
  std::string text;
  text.reserve(piece.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(TnExpressionParser, NestingUpToTheLimitParses) {
  const int limit = TnExpression::kMaxDepth;
  TnExpression root;
  // kMaxDepth levels of parentheses still parse; the chain of limit - 1 subtractions makes limit
  // levels, and limit - 1 negations of 7 give -7, which shows the count is odd.
  EXPECT_TRUE(root.parse((repeated("(", limit) + "1" + repeated(")", limit)).c_str(), 0));
  EXPECT_EQ(evaluated(root), "1");
  // A chain of 999 subtractions grouped from the right: 1000 levels.
  EXPECT_TRUE(root.parse((repeated("1 - ", limit - 1) + "1").c_str(), 0));
  EXPECT_EQ(evaluated(root), "0");
  EXPECT_TRUE(root.parse((repeated("- ", limit - 1) + "7").c_str(), 0));
  EXPECT_EQ(evaluated(root), "-7");
}

// Inputs too deep to walk are refused and leave the root as it was.
TEST(TnExpressionParser, RefusesNestingBeyondTheLimit) {
  const int limit = TnExpression::kMaxDepth;
  // Refused inputs go one level past the limit or far beyond it, in each mode, including groups
  // opened and never closed; each parse fails and the root keeps its earlier name.
  const std::string million = repeated("(", 1000000) + "1" + repeated(")", 1000000);
  const struct {
    std::string text;
    int32_t mode;
  } cases[] = {
      {repeated("(", limit + 1) + "1" + repeated(")", limit + 1), 0},
      {million, 0},
      {repeated("(1+", 100000), 0},
      {repeated("1 - ", limit) + "1", 0},
      {repeated("- ", 100000) + "1", 0},
      {repeated("not ", limit) + "1", 0},
      {"1" + repeated(" !", 100000), 1},
      {repeated("1 ", limit + 1) + repeated("+ ", limit), 1},
      {repeated("! ", 100000) + "1", 2},
  };
  for (const auto& c : cases) {
    TnExpression root;
    root.setName("before");
    EXPECT_FALSE(root.parse(c.text.c_str(), c.mode)) << c.text.substr(0, 40);
    EXPECT_EQ(shape(&root), "before") << c.text.substr(0, 40);
  }
}

TEST(TnExpressionParser, ManyOperandsAndStrayClosersAreHarmless) {
  TnExpression root;
  // 100000 bare operands fail but keep the first one; a million leading ) tokens are skipped and 2
  // parses.
  EXPECT_FALSE(root.parse(repeated("1 ", 100000).c_str(), 0));
  EXPECT_EQ(shape(&root), "1");
  EXPECT_TRUE(root.parse((repeated(")", 1000000) + "2").c_str(), 0));
  EXPECT_EQ(evaluated(root), "2");
}

// Random token soup in every mode: whatever comes out parses, evaluates and tests without fault.
TEST(TnExpressionParser, RandomTokenSoup) {
  const char* pieces[] = {"(",     ")",  "-",  "!",  "not", "+",           "*",   "/",
                          "%",     "<<", ">>", "=",  "in",  "has",         "min", ":",
                          ";",     ",",  "?",  "1",  "0",   "-2147483648", "2.5", "abc",
                          "'a,b'", "\"", "'",  "\\", "x",   "--",          "||",  "&&"};
  // A fixed seed makes every run use the same 2000 inputs; a third of the pieces are joined
  // without a space, so merged tokens such as --- also appear.
  std::srand(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = std::rand() % 40;
    for (int i = 0; i < length; ++i) {
      text += pieces[static_cast<size_t>(std::rand()) % std::size(pieces)];
      if (std::rand() % 3 != 0) text += ' ';
    }
    for (int32_t mode : {0, 1, 2}) {
      TnExpression root;
      // Each root gets its own base resolver; the results are ignored, and the test only asks that
      // parse, evaluate, test and collectNames complete.
      root.setResolver(new TnReference());
      root.parse(text.c_str(), mode);
      TnExpressionValue out;
      root.evaluate(out);
      root.test();
      TnStringList names;
      root.collectNames(names);
    }
  }
}

}  // namespace

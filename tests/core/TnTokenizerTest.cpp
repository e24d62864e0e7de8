/*
 * Tests the TnTokenizer splitters by giving each one text and comparing the pieces it appends with
 * an expected list. Most tests pass a table of cases to expectCases, which runs one splitter per
 * case through run and piecesOf, turning the TnStringList into std::strings so gtest can compare
 * and print them. Other tests check that splitters append to a list instead of clearing it, that
 * tokenizeExpression stops at a token limit, that unclosed quotes and groups end at the text's
 * length even when bytes follow it, and that the key and dot splitters append to their outputs.
 */
#include "core/TnTokenizer.h"
#include "support/TnFormTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;
using Splitter = void (*)(const TnString&, TnStringList&);

// Copies each entry through str, in list order, so vector equality checks both the order and the
// count of pieces; an empty list gives an empty vector.
Pieces piecesOf(const TnStringList& list) {
  Pieces pieces;
  for (int i = 0; i < list.count(); ++i) pieces.push_back(str(*list.at(i)));
  return pieces;
}

Pieces run(Splitter split, const std::string& text) {
  // A fresh list for each call, so a case sees only the pieces its own text produced.
  TnStringList out;
  split(tn(text), out);
  return piecesOf(out);
}

// The first `keep` bytes of `full`, in a buffer that still holds the rest of `full` after the
// terminating NUL: a reader that steps over the end finds those stale bytes and shows them.
TnString cutShort(const std::string& full, int keep) {
  TnString text = tn(full);
  // Shortens the text to its first keep bytes; the bounded test asserts that the byte past the new
  // terminator still matches full, so the stale tail is really there.
  text.assign(text.cStr(), keep);
  return text;
}

// One input text and the exact pieces it must produce, in order.
struct Case {
  std::string text;
  Pieces pieces;
};

void expectCases(Splitter split, const std::vector<Case>& cases) {
  // The message names the text because a single EXPECT line covers every row of the table.
  for (const Case& c : cases) EXPECT_EQ(run(split, c.text), c.pieces) << "text: " << c.text;
}

TEST(TnTokenizer, SplitCommaList) {
  // Pieces lose surrounding whitespace; double quotes (with backslash escapes), single quotes and
  // nested braces hide commas. A trailing comma adds no empty piece, while a leading or doubled
  // one does: "a," gives only "a", but ",a" gives "" then "a".
  expectCases(splitCommaList, {
                                  {"a,b", {"a", "b"}},
                                  {"a,,b", {"a", "", "b"}},
                                  {",a", {"", "a"}},
                                  {"a, ", {"a", ""}},
                                  {"a,", {"a"}},
                                  {",", {""}},
                                  {"", {}},
                                  {" a b ,\tc\r\n", {"a b", "c"}},
                                  {"x\"1,2\"y,z", {"x\"1,2\"y", "z"}},
                                  {"{a,{b,c}},d", {"{a,{b,c}}", "d"}},
                                  {"\" a , b \" , c", {"\" a , b \"", "c"}},
                                  {"'x,y',z", {"'x,y'", "z"}},
                                  {"\"a\\\",b\",c", {"\"a\\\",b\"", "c"}},
                                  {"{a\",b},c", {"{a\",b}", "c"}},
                                  {"'{',x", {"'{'", "x"}},
                                  {"{a}b{c},d", {"{a}b{c}", "d"}},
                              });
}

TEST(TnTokenizer, SplitCommaListClosesWhatTheTextLeavesOpen) {
  // A piece that ends inside a quote or brace gets its closer appended. "{a{b" leaves two braces
  // open but gains a single "}", and "\"ab\\" gets its quote after the backslash.
  expectCases(splitCommaList, {
                                  {"\"abc", {"\"abc\""}},
                                  {"'ab", {"'ab'"}},
                                  {"a,\"b,c", {"a", "\"b,c\""}},
                                  {"{a{b", {"{a{b}"}},
                                  {"\"ab\\", {"\"ab\\\""}},
                                  {"{", {"{}"}},
                              });
}

TEST(TnTokenizer, SplitCommaListToHashKeysEveryPieceByItself) {
  TnStringHash hash;
  // The duplicate "a" collapses into one key and the trailing comma adds no empty key, so two
  // entries remain, each holding its own key as value.
  splitCommaListToHash("a, b ,a,", hash);
  EXPECT_EQ(hash.count(), 2);
  ASSERT_NE(hash.find("a"), nullptr);
  EXPECT_EQ(*hash.find("a"), TnString("a"));
  ASSERT_NE(hash.find("b"), nullptr);
  EXPECT_EQ(*hash.find("b"), TnString("b"));
}

// The listed two-character operators become single tokens, and "<<=" splits into "<<" then "=".
// Quotes are stripped and escapes undone, and "''" yields one empty token. Commas, dots and
// brackets stay inside words, and "1e-5" is cut at its minus sign.
TEST(TnTokenizer, TokenizeExpression) {
  expectCases(
      tokenizeExpression,
      {
          {"a>=b", {"a", ">=", "b"}},
          {"a=b", {"a", "=", "b"}},
          {"!x", {"!", "x"}},
          {"''", {""}},
          {"3-4", {"3", "-", "4"}},
          {"1e-5", {"1e", "-", "5"}},
          {"a!=b&&c||d", {"a", "!=", "b", "&&", "c", "||", "d"}},
          {"a&b|c", {"a", "&", "b", "|", "c"}},
          {"x<>y=<z=>w><v", {"x", "<>", "y", "=<", "z", "=>", "w", "><", "v"}},
          {"a<<=b==c", {"a", "<<", "=", "b", "==", "c"}},
          {"(a?b:c)*2/1+0", {"(", "a", "?", "b", ":", "c", ")", "*", "2", "/", "1", "+", "0"}},
          {"f(x, y.z[1])", {"f", "(", "x,", "y.z[1]", ")"}},
          {"\"a\\\"b\" 'c\"d'", {"a\"b", "c\"d"}},
          {"a'b'c", {"a", "b", "c"}},
          {" \r\n a \t", {"a"}},
          {"", {}},
      });
}

TEST(TnTokenizer, TokenizeParens) {
  // Only whitespace, quotes and parentheses separate pieces. Outside quotes commas and backslashes
  // stay in words; inside quotes a backslash escapes the next character.
  expectCases(tokenizeParens, {
                                  {"f(a b)", {"f", "(", "a", "b", ")"}},
                                  {"(\"x y\" 'z\\'')", {"(", "x y", "z'", ")"}},
                                  {"a,b(c)", {"a,b", "(", "c", ")"}},
                                  {"a\\b", {"a\\b"}},
                                  {"''()", {"", "(", ")"}},
                                  {"", {}},
                              });
}

TEST(TnTokenizer, TokenizeCommas) {
  // Each comma becomes its own token and surrounding whitespace is dropped. A brace pair around a
  // whole word is stripped and hides the commas inside it, but "a{b,c}" still splits at its comma.
  expectCases(tokenizeCommas, {
                                  {"a,b", {"a", ",", "b"}},
                                  {"{x,{y}}", {"x,{y}"}},
                                  {"f(x)", {"f(x)"}},
                                  {"a{b,c}", {"a{b", ",", "c}"}},
                                  {"'x,y',z", {"x,y", ",", "z"}},
                                  {"{\"}\"}", {"\"", "}"}},
                                  {" , ,", {",", ","}},
                                  {"", {}},
                              });
}

TEST(TnTokenizer, TokenizeBrackets) {
  // Brackets are tokens of their own and are not matched, so "[[]" gives three tokens; whitespace
  // separates and is dropped.
  expectCases(tokenizeBrackets, {
                                    {"img.[1-3].exr", {"img.", "[", "1-3", "]", ".exr"}},
                                    {" a [ 1 - 3 ] ", {"a", "[", "1", "-", "3", "]"}},
                                    {"[[]", {"[", "[", "]"}},
                                    {"", {}},
                                });
}

TEST(TnTokenizer, SplitCommaBrackets) {
  // Whitespace outside a bracket group is removed, joining the parts: "a [1, 2] b" becomes "a[1,
  // 2]b". An unclosed bracket runs to the end, keeps its spaces and hides commas.
  expectCases(splitCommaBrackets,
              {
                  {"a [1, 2] b, c", {"a[1, 2]b", "c"}},
                  {"a,,b", {"a", "", "b"}},
                  {",a", {"", "a"}},
                  {"a,", {"a"}},
                  {" \t", {}},
                  {"", {}},
                  {"a[1", {"a[1"}},
                  {"a[1 ,2", {"a[1 ,2"}},
                  {"a[1]", {"a[1]"}},
                  {"[1],x", {"[1]", "x"}},
                  // The byte right after a group is taken with it, so this '[' opens no group.
                  {"[1][2 3]", {"[1][23]"}},
              });
}

TEST(TnTokenizer, SplitUpperCaseRuns) {
  // Pieces break where the text switches between upper-case and other characters; an underscore
  // stays with the run it sits in, and each parenthesis is a piece by itself.
  expectCases(splitUpperCaseRuns, {
                                      {"ABC(def)GH_i j", {"ABC", "(", "def", ")", "GH_", "i j"}},
                                      {"_A b_C", {"_A", " b_", "C"}},
                                      {"", {}},
                                  });
}

TEST(TnTokenizer, SingleSeparatorSplitters) {
  // As with the comma list, a trailing separator adds no empty piece, but nothing is trimmed or
  // quoted, so "a b" stays whole.
  expectCases(splitTabs, {
                             {"a\tb", {"a", "b"}},
                             {"a\t\tb", {"a", "", "b"}},
                             {"\ta", {"", "a"}},
                             {"a\t", {"a"}},
                             {"a b", {"a b"}},
                             {"", {}},
                         });
  expectCases(splitSlashes, {
                                {"a/b", {"a", "b"}},
                                {"a//b", {"a", "", "b"}},
                                {"/a/", {"", "a"}},
                                {"", {}},
                            });
  // A lambda with no captures converts to the Splitter function pointer, which lets splitOnChar,
  // with its extra separator argument, use the same table check.
  const auto onSemicolon = [](const TnString& text, TnStringList& out) {
    splitOnChar(text, ';', out);
  };
  expectCases(onSemicolon, {
                               {"x;y;", {"x", "y"}},
                               {";;", {"", ""}},
                               {"", {}},
                           });
  // Any run of whitespace acts as one separator, and no empty pieces come out.
  expectCases(splitWhitespace, {
                                   {" a \t b\r\nc ", {"a", "b", "c"}},
                                   {"   ", {}},
                                   {"", {}},
                               });
}

TEST(TnTokenizer, ListsAreNotClearedFirst) {
  TnStringList out;
  out.append(new TnString("keep"));
  splitCommaList("a", out);
  tokenizeExpression("b", out);
  splitTabs("c", out);
  // Each splitter appends after what the list already holds, so a caller that wants only new
  // pieces must pass an empty list.
  EXPECT_EQ(piecesOf(out), (Pieces{"keep", "a", "b", "c"}));
}

TEST(TnTokenizer, ExpressionTokensStopAtTheLimit) {
  TnStringList out;
  // The third argument caps the tokens a call appends: three from this text, none with a cap of 0,
  // none from blank text.
  tokenizeExpression("host.gpu = 2 + 5 - 7", out, 3);
  tokenizeExpression("x", out, 0);
  tokenizeExpression("  ", out, 2);
  EXPECT_EQ(piecesOf(out), (Pieces{"host.gpu", "=", "2"}));
}

// Stale bytes sit after each text's end: a reader that steps over an unterminated quote, brace,
// bracket or final backslash would show them as extra pieces.
TEST(TnTokenizer, UnterminatedTextsEndAtTheTextsEnd) {
  // full is the whole buffer; keep is how many of its bytes count as the text.
  struct Bounded {
    Splitter split;
    std::string full;
    int keep;
    Pieces pieces;
  };
  const std::vector<Bounded> cases = {
      {splitCommaList, "\"ab\",STALE", 3, {"\"ab\""}},
      {splitCommaList, "\"a\\\",STALE", 3, {"\"a\\\""}},
      {splitCommaList, "{a},STALE", 2, {"{a}"}},
      {tokenizeExpression, "\"ab\" STALE", 3, {"ab"}},
      {tokenizeExpression, "'a\\' STALE", 3, {"a"}},
      {tokenizeExpression, "ab=STALE", 2, {"ab"}},
      {tokenizeExpression, "a<=STALE", 2, {"a", "<"}},
      {tokenizeParens, "\"a\\\" STALE", 3, {"a"}},
      {tokenizeCommas, "{a} STALE", 2, {"a"}},
      {tokenizeCommas, "'a' STALE", 2, {"a"}},
      {tokenizeBrackets, "[a STALE", 2, {"[", "a"}},
      {splitCommaBrackets, "[a],STALE", 2, {"[a"}},
      {splitCommaBrackets, "[a]b,STALE", 3, {"[a]"}},
      {splitUpperCaseRuns, "AB(STALE", 2, {"AB"}},
      {splitTabs, "a\tSTALE", 2, {"a"}},
      {splitWhitespace, "a STALE", 1, {"a"}},
  };
  for (const Bounded& c : cases) {
    const TnString text = cutShort(c.full, c.keep);
    // Without stale bytes after the end, a splitter that read past it would still pass. For
    // "{a},STALE" with keep 2, the text is "{a" and must give "{a}", not also "STALE".
    ASSERT_EQ(text.cStr()[c.keep + 1], c.full[c.keep + 1]) << "the fixture keeps stale bytes";
    TnStringList out;
    c.split(text, out);
    EXPECT_EQ(piecesOf(out), c.pieces) << "text: " << c.full.substr(0, c.keep);
  }
}

TEST(TnTokenizer, SplitAtDot) {
  struct DotCase {
    std::string text;
    std::string before;
    std::string after;
  };
  const std::vector<DotCase> cases = {
      {"a.b.c", "pa", "qb.c"}, {"abc", "pabc", "q"}, {".x", "p", "qx"},
      {"x.", "px", "q"},       {"", "p", "q"},
  };
  for (const DotCase& c : cases) {
    // Outputs start as "p" and "q" to show that splitAtDot appends to them: "a.b.c" gives "pa" and
    // "qb.c", and text without a dot goes wholly to before.
    TnString before("p");
    TnString after("q");
    splitAtDot(tn(c.text), before, after);
    EXPECT_EQ(str(before), c.before) << c.text;
    EXPECT_EQ(str(after), c.after) << c.text;
  }
}

TEST(TnTokenizer, SplitKeyValueAndKeyColon) {
  using Split = bool (*)(const TnString&, TnString&, TnString&);
  struct KeyCase {
    Split split;
    std::string text;
    bool found;
    std::string key;
    std::string value;
  };
  const std::vector<KeyCase> cases = {
      {splitKeyValue, " a b = c d ", true, "ab", "c d "},
      {splitKeyValue, "abc", false, "abc", ""},
      {splitKeyValue, "=x", true, "", "x"},
      {splitKeyValue, "k=", true, "k", ""},
      {splitKeyValue, "k:v=w", true, "k:v", "w"},
      {splitKeyValue, "k = \t\r\n", true, "k", ""},
      {splitKeyColon, "k : v", true, "k", "v"},
      {splitKeyColon, "a:b=c", true, "a", "b=c"},
      {splitKeyColon, "k=v:w", false, "k", ""},
      {splitKeyColon, "kv", false, "kv", ""},
  };
  for (const KeyCase& c : cases) {
    TnString key;
    TnString value;
    EXPECT_EQ(c.split(tn(c.text), key, value), c.found) << c.text;
    EXPECT_EQ(str(key), c.key) << c.text;
    EXPECT_EQ(str(value), c.value) << c.text;
  }
}

TEST(TnTokenizer, KeyAndValueAreAppendedTo) {
  TnString key("k");
  TnString value("v");
  // Both outputs keep their earlier text and receive the split parts after it.
  EXPECT_TRUE(splitKeyValue("a=b", key, value));
  EXPECT_EQ(str(key), "ka");
  EXPECT_EQ(str(value), "vb");
}

}  // namespace

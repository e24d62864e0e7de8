// Packages: host values to paren texts and back, and the bounds on values that hold themselves.
#include <string>

#include "maxscript/TnPackageValues.h"
#include "tests/maxscript/ScriptValueFixture.h"

namespace {

using TnPackageValuesTest = ScriptValueTest;

TEST_F(TnPackageValuesTest, ValuesBecomePackageTexts) {
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {R"(#("Hash", "frame", "12", "camera", "c1"))", "(=(frame=12)(camera=c1))"},
      {R"("abc")", "(=abc)"},
      {"12", "(=12)"},
      {R"("a(b)=c\\")", R"((=a\(b\)\=c\\))"},
      {R"(#("Array", 1, #("Hash", "k=", "v"), #("Array")))", R"((=(=1)(=(k\==v))(=)))"},
      {R"(#("Hash", "a", 1, "b"))", "(=(a=1))"},  // a trailing key is ignored
      {R"(#("Hash"))", "(=)"},
      {R"(#("Array"))", "(=)"},
      {R"(#("hash", "a", 1))", "(=)"},  // no tag: tags compare exactly
      {R"(#(1, 2))", "(=)"},
      {"#()", "(=)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(valueToPackageText(scriptValue(c.value)), TnString(c.text));
  }
}

TEST_F(TnPackageValuesTest, PackageTextsBecomeValues) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"(=(frame=12)(camera=c1))", R"(#("Hash", "frame", "12", "camera", "c1"))"},
      {"(=abc)", R"("abc")"},
      {"(job=x(=a)(=(k=v)))", R"(#("Array", "a", #("Hash", "k", "v")))"},
      // A child without a name after named ones gets the key "".
      {"(=(a=1)(=2)(b=3))", R"(#("Hash", "a", "1", "", "2", "b", "3"))"},
      {"(=)", "undefined"},
      {"", "undefined"},
      {"abc", "undefined"},
      {" (=abc)", "undefined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown(packageTextToValue(TnString(c.text))), c.value);
  }
  EXPECT_EQ(shown(packTreeToValue(nullptr)), "undefined");
}

// An array that holds itself is walked only so deep; what lies deeper is read as empty.
TEST_F(TnPackageValuesTest, AnArrayHoldingItselfEndsAtTheDepthLimit) {
  auto* loop = static_cast<Array*>(scriptValue(R"(#("Array", "x"))"));
  loop->append(loop);
  const TnString text = valueToPackageText(loop);
  std::string expected;
  for (int depth = 0; depth <= kValueDepthLimit; ++depth) expected += "(=(=x)";
  expected += "(=)";
  expected += std::string(kValueDepthLimit + 1, ')');
  EXPECT_EQ(std::string(text.cStr()), expected);
  // What was written reads back, nested as deep as it was written.
  const Value* readBack = packageTextToValue(text);
  const Value* at = readBack;
  for (int depth = 0; depth <= kValueDepthLimit; ++depth) {
    ASSERT_TRUE(at->isA(Array_class)) << depth;
    at = static_cast<const Array*>(at)->element(2);
  }
  EXPECT_EQ(shown(at), "undefined");
}

// Arrays shared many times over: each level holds the next twice, so the value would take 2^40
// leaves to walk; the walk stops once its budget of elements is spent. A value as large that
// shares nothing is walked whole.
TEST_F(TnPackageValuesTest, SharedArraysAreWalkedWithinABudget) {
  Value* level = scriptValue(R"("leaf")");
  for (int i = 0; i < 40; ++i) {
    auto* next = static_cast<Array*>(scriptValue(R"(#("Array"))"));
    next->append(level);
    next->append(level);
    level = next;
  }
  const TnString text = valueToPackageText(level);
  EXPECT_GT(text.length(), 0);
  EXPECT_LT(text.length(), 8 * kValueElementFloor);

  auto* wide = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  Value* leaf = scriptValue(R"("x")");
  const int leaves = 2 * kValueElementFloor;
  for (int i = 0; i < leaves; ++i) wide->append(leaf);
  std::string expected = "(=";
  for (int i = 0; i < leaves; ++i) expected += "(=x)";
  EXPECT_EQ(std::string(valueToPackageText(wide).cStr()), expected + ")");
}

}  // namespace

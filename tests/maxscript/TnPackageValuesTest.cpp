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
    EXPECT_EQ(converted(scriptValue(c.value), valueToPackageText), TnString(c.text));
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
    EXPECT_EQ(shown(packageTextToValue(TnString(c.text), allowance_)), c.value);
  }
  EXPECT_EQ(shown(packTreeToValue(nullptr)), "undefined");
}

// A value nested deeper than the limit, or holding itself, is refused: no text, and the
// conversion says why.
TEST_F(TnPackageValuesTest, ValuesNestedBeyondTheLimitAreRefused) {
  auto* loop = static_cast<Array*>(scriptValue(R"(#("Array", "x"))"));
  loop->append(loop);
  // `levels` arrays, each holding the next, the innermost the String x.
  const auto chain = [](int levels) {
    Value* value = scriptValue(R"("x")");
    for (int i = 0; i < levels; ++i) {
      auto* next = static_cast<Array*>(scriptValue(R"(#("Array"))"));
      next->append(value);
      value = next;
    }
    return value;
  };
  const struct {
    Value* value;
    const char* refusal;
  } cases[] = {
      {loop, "value refused: an array in it holds itself"},
      {chain(kValueDepthLimit + 1), ""},
      {chain(kValueDepthLimit + 2), "value refused: its arrays nest more than 64 deep"},
  };
  for (const auto& c : cases) {
    TnValueConversion conversion(c.value);
    const TnString text = valueToPackageText(c.value, conversion.walk());
    EXPECT_EQ(std::string(conversion.refusalText()), c.refusal);
    EXPECT_EQ(text.length() == 0, conversion.refused());
  }
  EXPECT_EQ(converted(chain(2), valueToPackageText), TnString("(=(=(=x)))"));
}

// A shared array is written whole wherever it stands, and read once. Each level of the second
// value holds the next twice, so its text would hold 2^40 leaves: it is refused once the text
// passes what one request carries, each level read once. A value as wide that shares no array
// is written whole.
TEST_F(TnPackageValuesTest, SharedArraysAreReadOnceAndWrittenWhole) {
  Value* setting = scriptValue(R"(#("Hash", "k", "v"))");
  auto* settings = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  for (int i = 0; i < 3; ++i) settings->append(setting);
  TnValueConversion shared(settings);
  EXPECT_EQ(valueToPackageText(settings, shared.walk()), TnString("(=(=(k=v))(=(k=v))(=(k=v)))"));
  EXPECT_EQ(shared.elementsRead(), 4 + 3);

  Value* level = scriptValue(R"("leaf")");
  for (int i = 0; i < 40; ++i) {
    auto* next = static_cast<Array*>(scriptValue(R"(#("Array"))"));
    next->append(level);
    next->append(level);
    level = next;
  }
  TnValueConversion doubling(level);
  EXPECT_EQ(valueToPackageText(level, doubling.walk()).length(), 0);
  EXPECT_EQ(std::string(doubling.refusalText()),
            "value refused: its records would take more than the 268435456 bytes one request "
            "carries");
  EXPECT_LE(doubling.elementsRead(), 3 * 40);

  auto* wide = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  Value* leaf = scriptValue(R"("x")");
  constexpr int kLeaves = 1 << 17;
  for (int i = 0; i < kLeaves; ++i) wide->append(leaf);
  std::string expected = "(=";
  for (int i = 0; i < kLeaves; ++i) expected += "(=x)";
  EXPECT_EQ(std::string(converted(wide, valueToPackageText).cStr()), expected + ")");
}

// A package is charged what its text takes, escapes aside, and the copy kept of each shared array
// besides: #("Array", A, A), where A holds one text of 300 bytes, takes 3 + 2 * (3 + 303) bytes
// in its text and 303 more for the copy of A. With less left than its text takes it is refused
// before any array is read; with less than the copy too, once it is read.
TEST_F(TnPackageValuesTest, APackageIsRefusedWherePassingTheLimit) {
  const std::string text(300, 't');
  Value* shared = scriptValue(R"(#("Array", ")" + text + R"("))");
  auto* package = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  package->append(shared);
  package->append(shared);
  const struct {
    int64_t left;
    bool refused;
    int64_t elementsRead;
  } cases[] = {{918, false, 3 + 2}, {917, true, 3 + 2}, {615, true, 3 + 2}, {614, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    TnValueConversion conversion(package);
    EXPECT_TRUE(conversion.walk().charge(kValueConversionLimit - c.left));
    const TnString written = valueToPackageText(package, conversion.walk());
    EXPECT_EQ(conversion.refused(), c.refused);
    EXPECT_EQ(conversion.elementsRead(), c.elementsRead);
    EXPECT_EQ(std::string(written.cStr()),
              c.refused ? "" : "(=(=(=" + text + "))(=(=" + text + ")))");
  }
}

// A package text is charged exactly what the values made of it take, counted from the text as
// the parser reads it: its odd corners included (stray bytes, escapes, a name read across
// parentheses, a missing last ")", what follows the root or a NUL byte, empty leaves).
TEST_F(TnPackageValuesTest, APackageTextIsChargedWhatItsValuesTake) {
  const std::string texts[] = {
      "(=(frame=12)(camera=c1))",
      "(=abc)",
      "(job=x(=a)(=(k=v)))",
      "(=(a=1)(=2)(b=3))",
      "(=(=1)(=5)(=9))",
      "(=()()(=))",
      "(=xx(a=1)yy(b=2)zz)",
      "(=(a\\=b=c\\(d)(e\\\\=f))",
      "(=(ab(c)=d)(e=f)",
      "(=(a=1))(=(b=2)(c=3))",
      std::string("(=(a=1)\0(b=2))", 14),
      "(=)",
      "(",
      "",
      "abc",
      std::string(1001, '(') + "=deep",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TnResultAllowance allowance;
    const Value* made =
        packageTextToValue(TnString(text.data(), static_cast<int32_t>(text.size())), allowance);
    EXPECT_EQ(allowance.charged(), TnResultAllowance::bytesOfValue(made));
  }
}

// The values a package text makes are charged before any is made: a text of 600,000 settings
// would make more than an allowance's fixed part, and gives `undefined`.
TEST_F(TnPackageValuesTest, APackagePastTheAllowanceMakesNoValues) {
  std::string settings = "(=";
  for (int i = 0; i < 600000; ++i) settings += "(k=v)";
  settings += ")";
  TnResultAllowance allowance;
  EXPECT_EQ(shown(packageTextToValue(TnString(settings.c_str()), allowance)), "undefined");
  EXPECT_TRUE(allowance.spent());
  EXPECT_EQ(shown(packageTextToValue(TnString("(=(k=v))"), allowance_)), R"(#("Hash", "k", "v"))");
}

}  // namespace

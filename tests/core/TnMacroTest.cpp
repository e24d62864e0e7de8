/*
 * Checks how TnMacro replaces $NAME and $(NAME) placeholders from its table, how a fallback fills
 * names the table lacks, and how copying, assignment, set and get treat the table and the
 * fallback.
 */
#include "core/TnMacro.h"
#include "support/TnFormTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes the length along so embedded NULs stay in the text.
TnString bytes(const std::string& s) { return TnString(s.data(), static_cast<int32_t>(s.size())); }

std::string expanded(const TnMacro& macro, const std::string& text) {
  TnString out;
  return str(macro.expand(bytes(text), out));
}

class TnMacroExpand : public ::testing::Test {
 protected:
  void SetUp() override {
    macro.set("ERROR", "refused");
    macro.set("5", "five");
    macro.set("a b", "spaced");
    // LOOP names itself, yet its value comes out as it is, so expanded text is not scanned again.
    macro.set("LOOP", "$LOOP$(LOOP)");
  }
  TnMacro macro;
};

TEST_F(TnMacroExpand, Placeholders) {
  // A bare name runs on while letters and digits follow, so $ERRORx looks up ERRORx and gives
  // nothing. Unknown and empty names expand to nothing, a lone $ vanishes, and an unclosed $( runs
  // to the end of the text.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"tcp bind fail: $ERROR", "tcp bind fail: refused"},
      {"$(ERROR)x", "refusedx"},
      {"$ERRORx", ""},
      {"$ERROR-$ERROR.", "refused-refused."},
      {"cost $5", "cost five"},
      {"$(a b)!", "spaced!"},
      {"end $", "end "},
      {"$$", ""},
      {"$()", ""},
      {"a$(ERROR", "arefused"},
      {"a$(", "a"},
      {"$(ERROR))", "refused)"},
      {"$ERROR$(ERROR)$ERROR", "refusedrefusedrefused"},
      {"$\xe9t\xe9", "\xe9t\xe9"},
      {"no placeholders", "no placeholders"},
      {"", ""},
      {std::string("a\0$ERROR\0", 9), std::string("a\0refused\0", 10)},
      {"$LOOP", "$LOOP$(LOOP)"},
  };
  for (const auto& c : cases) EXPECT_EQ(expanded(macro, c.text), c.expected) << c.text;
}

TEST_F(TnMacroExpand, IntoItsOwnText) {
  TnString text("[$ERROR]");
  macro.expand(text, text);
  EXPECT_EQ(str(text), "[refused]");
}

TEST_F(TnMacroExpand, FallbackAnswersWhatTheTableLacks) {
  int asked = 0;
  macro.setFallback([&asked](const TnString& name, TnString& value) {
    ++asked;
    if (name != TnString("HOST")) return false;
    value = "$ERROR@node7";
    return true;
  });
  // Only HOST and NONE reach the fallback, since ERROR is in the table, and the fallback's value
  // is not expanded again. A copy does not take the fallback, while assignment keeps the target's
  // own fallback.
  EXPECT_EQ(expanded(macro, "$ERROR $HOST $NONE."), "refused $ERROR@node7 .");
  EXPECT_EQ(asked, 2);

  TnMacro copy(macro);
  EXPECT_EQ(expanded(copy, "$HOST"), "");
  TnMacro assigned;
  assigned.setFallback([](const TnString&, TnString& value) {
    value = "own";
    return true;
  });
  assigned = macro;
  EXPECT_EQ(expanded(assigned, "$ERROR $HOST"), "refused own");
}

TEST(TnMacro, SetReplacesAndGetLeavesMissesAlone) {
  TnMacro macro;
  macro.set("A", "1");
  macro.set("A", "2");
  macro.set("B", "3");
  EXPECT_EQ(macro.value().count(), 2);
  TnString out("untouched");
  ASSERT_EQ(macro.get("A", out), &out);
  EXPECT_EQ(str(out), "2");
  out = "untouched";
  EXPECT_EQ(macro.get("a", out), nullptr);
  EXPECT_EQ(str(out), "untouched");
}

TEST(TnMacro, CopiesAreDeep) {
  TnMacro original;
  original.set("A", "1");
  TnMacro copy(original);
  original.set("A", "changed");
  TnString out;
  EXPECT_EQ(str(*copy.get("A", out)), "1");
  copy.copyFrom(original);
  EXPECT_EQ(str(*copy.get("A", out)), "changed");
}

}  // namespace

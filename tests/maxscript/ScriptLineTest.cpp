/*
 * Checks readScriptLine, which sorts one script line into a call, nothing (blank or comment), or a
 * malformed line with a 1-based column and a message. Calls are checked by printing them back
 * through printScriptCall and makeScriptArguments. Each printed form must read back unchanged, so
 * printing is a fixed point of reading. Malformed lines are checked for both the column where the
 * fault lies and its exact wording.
 */
#include "maxscript/host/ScriptLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maxscript/host/ScriptArguments.h"
#include "platform/scripthost/ScriptCollector.h"

namespace {

// Nested empty arrays: depth 2 gives "#(#())".
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "#(";
  for (int i = 0; i < depth; ++i) text += ")";
  return text;
}

class ScriptLineTest : public testing::Test {
 protected:
  // Arguments made while reading are handed back to the collector after every test.
  void TearDown() override { collectValues(); }

  // The line read and printed back by the host.
  static std::string readBack(const std::string& line) {
    ScriptCall call;
    ScriptLineFault fault;
    // Anything other than a call comes back as the fault's message, so a mismatch shows why the
    // line was refused.
    if (readScriptLine(line, call, fault) != ScriptLineKind::kCall) {
      return "not a call: " + fault.message;
    }
    return printScriptCall(call.name, makeScriptArguments(call));
  }
};

TEST_F(ScriptLineTest, ReadsCallsWithEveryKindOfLiteral) {
  const struct {
    std::string line;
    std::string printed;
  } cases[] = {
      {"tnversion", "tnversion"},
      {"  tnjobinfo   \"-user\"\t\"all\"  ", R"(tnjobinfo "-user" "all")"},
      {"_tn_setjob", "_tn_setjob"},
      {"f 12 -3 0 2147483647 -2147483648", "f 12 -3 0 2147483647 -2147483648"},
      {"f 2.5 -.5 12. 1e6 1E-2 .25e+1", "f 2.5 -0.5 12.0 1e+06 0.01 2.5"},
      {R"(f "a\"b\\c\n\t\r" "")", R"(f "a\"b\\c\n\t\r" "")"},
      {"f #() #( 1 , \"x\" ,#(undefined) )", R"(f #() #(1, "x", #(undefined)))"},
      {"f \"-- kept\" -- dropped", R"(f "-- kept")"},
      {"f " + nested(kScriptArrayNestingLimit), "f " + nested(kScriptArrayNestingLimit)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readBack(c.line), c.printed);
    // Reading the printed form again must reproduce it exactly.
    EXPECT_EQ(readBack(c.printed), c.printed);
  }
}

TEST_F(ScriptLineTest, BlankAndCommentLinesCallNothing) {
  for (const char* line : {"", "   ", "-- a comment", "\t--"}) {
    ScriptCall call;
    ScriptLineFault fault;
    EXPECT_EQ(readScriptLine(line, call, fault), ScriptLineKind::kNothing) << line;
  }
}

TEST_F(ScriptLineTest, MalformedLinesSayWhatAndWhere) {
  // One array deeper than the limit; its fault is reported at the innermost "#", at column 3 + 2 ×
  // limit because the first "#" sits at column 3 and each "#(" takes two columns.
  const std::string tooDeep = "f " + nested(kScriptArrayNestingLimit + 1);
  const struct {
    std::string line;
    int column;
    std::string message;
  } cases[] = {
      {"12 f", 1, "a call begins with a function's name"},
      {"\"f\"", 1, "a call begins with a function's name"},
      {"f(1)", 2, "expected a blank or the end of the line"},
      {"f \"a\"b", 6, "expected a blank or the end of the line"},
      {"f 12abc", 5, "expected a blank or the end of the line"},
      {"f \"abc", 7, "unterminated string"},
      {"f \"abc\\", 8, "unterminated string"},
      {"f \"a\\qb\"", 5, "unknown escape: a string knows \\\" \\\\ \\n \\t and \\r"},
      {"f abc", 3, "a word is no argument: strings are written in double quotes"},
      {"f Undefined", 3, "a word is no argument: strings are written in double quotes"},
      {"f -", 3, "expected an argument: a string in double quotes, a number, #(...) or undefined"},
      {"f -user", 3,
       "expected an argument: a string in double quotes, a number, #(...) or undefined"},
      {"f 1e", 5, "an exponent needs digits"},
      {"f 2147483648", 3, "integer out of the 32-bit range"},
      {"f -2147483649", 3, "integer out of the 32-bit range"},
      {"f 1e39", 3, "float out of range"},
      {"f #1", 4, "expected '(' after '#'"},
      {"f #(1 2)", 7, "expected ',' or ')' in an array"},
      {"f #(1,)", 7,
       "expected an argument: a string in double quotes, a number, #(...) or undefined"},
      {"f #(1", 6, "unterminated array"},
      {"f #(1, -- no", 8,
       "expected an argument: a string in double quotes, a number, #(...) or undefined"},
      {tooDeep, 3 + 2 * kScriptArrayNestingLimit, "arrays nested more than 16 deep"},
      {std::string("f \"a\0b\"", 7), 5, "the line holds a NUL byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptCall call;
    ScriptLineFault fault;
    ASSERT_EQ(readScriptLine(c.line, call, fault), ScriptLineKind::kMalformed);
    EXPECT_EQ(fault.column, c.column);
    EXPECT_EQ(fault.message, c.message);
  }
}

}  // namespace

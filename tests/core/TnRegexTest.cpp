#include "core/TnRegex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string groups(const TnStringList& list) {
  std::string text;
  for (int i = 0; i < list.count(); ++i)
    text += (i > 0 ? "|" : "") + std::string(list.at(i)->cStr());
  return text;
}

std::string capturingPattern(int groupCount) {
  std::string pattern;
  for (int i = 0; i < groupCount; ++i) pattern += "(a)";
  return pattern;
}

TEST(TnRegex, MatchesAndCapturesGroups) {
  struct Case {
    const char* pattern;
    const char* subject;
    bool matched;
    const char* groups;
  } cases[] = {
      {"got work:\\s*\\d+:(.+)\\s+-", "got work: 12:frame_0001 - start", true, "frame_0001"},
      {"(\\w+)-(\\d+)-(\\w+)", "job-42-done", true, "job|42|done"},
      {"x(\\d)?y", "xy", true, ""},
      {"(a)|(b)", "b", true, "|b"},
      {"(a)?(b)?(c)", "c", true, "||c"},
      {"a\\d", "a1", true, ""},
      {"abc", "ABC", false, ""},
      {"^$", "", true, ""},
  };
  for (const auto& c : cases) {
    TnRegex regex(c.pattern);
    TnStringList out;
    EXPECT_EQ(regex.matchGroups(c.subject, out), c.matched) << c.pattern;
    EXPECT_EQ(groups(out), c.groups) << c.pattern;
    EXPECT_EQ(regex.matches(c.subject), c.matched) << c.pattern;
    EXPECT_STREQ(regex.errorText().cStr(), "") << c.pattern;
  }
}

TEST(TnRegex, AppendsWithoutClearing) {
  TnRegex regex("(\\d+)");
  TnStringList out;
  out.append(new TnString("kept"));
  ASSERT_TRUE(regex.matchGroups("a 7 b", out));
  EXPECT_EQ(groups(out), "kept|7");
}

TEST(TnRegex, SubjectMayHoldNulBytes) {
  const TnString subject("a\0b\0c", 5);
  TnRegex regex("b(\\x00c)$");
  TnStringList out;
  ASSERT_TRUE(regex.matchGroups(subject, out));
  ASSERT_EQ(out.count(), 1);
  EXPECT_EQ(out.at(0)->length(), 2);
  EXPECT_EQ(out.at(0)->charAt(1), 'c');
}

TEST(TnRegex, CaselessSwitch) {
  TnRegex regex("abc");
  regex.setCaseless(true);
  EXPECT_TRUE(regex.matches("xABCx"));
  regex.setCaseless(false);
  EXPECT_FALSE(regex.matches("xABCx"));
}

// Offsets are kept for the whole match and one group, or 33 groups: a match with more groups
// than that still succeeds, with nothing appended.
TEST(TnRegex, GroupRoomIsFixed) {
  const std::string subject(40, 'a');
  TnStringList out;
  EXPECT_TRUE(TnRegex(capturingPattern(33).c_str()).matchGroups(subject.c_str(), out));
  EXPECT_EQ(out.count(), 33);
  out.clear();
  EXPECT_TRUE(TnRegex(capturingPattern(34).c_str()).matchGroups(subject.c_str(), out));
  EXPECT_EQ(out.count(), 0);
  EXPECT_TRUE(TnRegex(capturingPattern(5).c_str()).matches(subject.c_str()));
}

TEST(TnRegex, InvalidPatternFailsWithAMessage) {
  for (const char* pattern : {"(abc", "abc)", "[a-", "a{2,1}", "\\", "*a"}) {
    TnRegex regex(pattern);
    TnStringList out;
    EXPECT_FALSE(regex.matches("abc")) << pattern;
    EXPECT_NE(regex.errorText().length(), 0) << pattern;
    EXPECT_FALSE(regex.matchGroups("abc", out)) << pattern;
    EXPECT_NE(regex.errorText().length(), 0) << pattern;
    EXPECT_EQ(out.count(), 0) << pattern;
  }
}

// Patterns that backtrack without end fail with a message instead of running on, and the next
// match starts clean. Nested quantifiers backtrack exponentially on a subject that almost
// matches; a*a*[bc] costs little at each start position but has 10,000 of them, which PCRE2's
// own match limit counts one by one; many groups repeated deep make every backtracking frame
// large, which the heap limit stops.
TEST(TnRegex, PathologicalPatternsStopWithAnError) {
  std::string groups;
  for (int i = 0; i < 300; ++i) groups += "(x)?";
  struct Case {
    std::string pattern;
    std::string subject;
  } cases[] = {
      {"^(a+)+$", std::string(64, 'a') + "!"},
      {"a*a*[bc]", std::string(10000, 'a')},
      {"^(?:" + groups + "a)*$", std::string(20000, 'a') + "!"},
  };
  for (const Case& c : cases) {
    TnRegex regex(TnString(c.pattern.c_str()));
    TnStringList groupsFound;
    EXPECT_FALSE(regex.matchGroups(TnString(c.subject.c_str()), groupsFound)) << c.pattern;
    EXPECT_NE(regex.errorText().length(), 0) << c.pattern;
    EXPECT_EQ(groupsFound.count(), 0);
  }
  TnRegex regex("a*a*[bc]");
  EXPECT_TRUE(regex.matches((std::string(10000, 'a') + "c").c_str()));
  EXPECT_STREQ(regex.errorText().cStr(), "");
}

}  // namespace

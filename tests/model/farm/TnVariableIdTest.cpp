// Variable ids: their short and full texts, scopes and the log line.
#include "model/farm/TnVariableId.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/TnLogger.h"
#include "model/job/TnVariable.h"
#include "support/TnFormTesting.h"

namespace {

// In these cases a name starting with a dot or a blank is left out of the short text; the full
// text is pid, scope word, a dot and the name, with "unknown" when no scope is set.
TEST(TnVariableId, Texts) {
  struct Case {
    TnVariableId id;
    const char* shortText;
    const char* fullText;
  } cases[] = {
      {TnVariableId(), "-1", "-1-unknown."},
      {TnVariableId(5, "frame"), "5_frame", "5-unknown.frame"},
      {TnVariableId(5, ".x"), "5", "5-unknown..x"},
      {TnVariableId(5, " x"), "5", "5-unknown. x"},
      {TnVariableId(5, "0"), "5_0", "5-unknown.0"},
      {TnVariableId(17, "frame").setCls(TN_VARIABLE_SCOPE_JOB), "17_frame", "17-job.frame"},
      {TnVariableId(-1, "f").setCls(TN_VARIABLE_SCOPE_GLOBAL), "-1_f", "-1-global.f"},
      {TnVariableId(3, "a.b").setCls(TN_VARIABLE_SCOPE_SCOPED), "3_a.b", "3-scoped.a.b"},
      {TnVariableId(3, "h").setCls(TN_VARIABLE_SCOPE_HOST), "3_h", "3-host.h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(str(c.id.shortText()), c.shortText);
    EXPECT_EQ(str(c.id.fullText()), c.fullText);
    std::ostringstream out;
    // Streaming an id writes its short text.
    out << c.id;
    EXPECT_EQ(out.str(), c.shortText);
  }
}

TEST(TnVariableId, LogLineWritesTheShortText) {
  // The logger's output is captured from standard output; the line is written between lock and
  // unlock.
  testing::internal::CaptureStdout();
  logger().lock();
  logger() << "id " << TnVariableId(5, "frame") << "\n";
  logger().unlock();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "id 5_frame\n");
}

TEST(TnVariableId, ReadingShortTexts) {
  TnVariableId id(9, "keep");
  // The digits before the first underscore become the pid and the rest is appended to the current
  // name, so keep becomes keepa_b; a text without an underscore leaves the name, and "x_y" gives
  // pid 0 and appends y.
  id.setFromShortText("12_a_b");
  EXPECT_EQ(id.pid(), 12);
  EXPECT_EQ(str(id.name()), "keepa_b");
  id.setName("kept").setFromShortText("12");
  EXPECT_EQ(str(id.name()), "kept");
  id.setFromShortText("x_y");
  EXPECT_EQ(id.pid(), 0);
  EXPECT_EQ(str(id.name()), "kepty");
  // Built from text, the id starts with an empty name and scope 0, so only frame remains.
  const TnVariableId fresh(TnString("7_frame"));
  EXPECT_EQ(fresh.pid(), 7);
  EXPECT_EQ(str(fresh.name()), "frame");
  EXPECT_EQ(fresh.cls(), 0);
}

TEST(TnVariableId, ReadingFullTexts) {
  struct Case {
    const char* text;
    int32_t pid;
    int32_t cls;
    const char* name;
  } cases[] = {
      {"17-job.frame", 17, TN_VARIABLE_SCOPE_JOB, "frame"},
      {"job.frame", 99, TN_VARIABLE_SCOPE_JOB, "frame"},
      {"17.frame", 17, 0, ""},
      {"host-a.b", 99, TN_VARIABLE_SCOPE_HOST, "a.b"},
      // A negative pid is not read: the text before the first "-" is empty.
      {"-4-scoped.x", 99, 0, "4-scoped.x"},
      {"Job.x", 99, 0, "x"},
      {"", 99, 0, ""},
  };
  // Each case starts from pid 99, scope 1 and name "old"; the pid changes only when digits come
  // before the first "-", the scope word must match in lower case, and "old" never survives.
  for (const auto& c : cases) {
    TnVariableId id(99, "old");
    id.setCls(1);
    id.setFromFullText(TnString(c.text));
    EXPECT_EQ(id.pid(), c.pid) << c.text;
    EXPECT_EQ(id.cls(), c.cls) << c.text;
    EXPECT_EQ(str(id.name()), c.name) << c.text;
  }
  EXPECT_EQ(str(TnVariableId().setClsFromName("global").clsName()), "global");
  // An unknown scope name sets 0 instead of keeping the earlier 5.
  EXPECT_EQ(TnVariableId().setCls(5).setClsFromName("Global").cls(), 0);
}

TEST(TnVariableId, ListCopiesAreDeep) {
  TnVariableIdList list;
  list.append(new TnVariableId(1, "a"));
  list.append(new TnVariableId(2, "b"));
  TnVariableIdList copy;
  copy.append(new TnVariableId(9));
  // copyFrom replaces the earlier entry, leaving two, and makes new objects whose written form
  // matches the source's.
  copy.copyFrom(list);
  ASSERT_EQ(copy.count(), 2);
  EXPECT_NE(copy.at(1), list.at(1));
  EXPECT_EQ(str(copy.at(1)->shortText()), "2_b");
  EXPECT_EQ(packed(copy), packed(list));
}

}  // namespace

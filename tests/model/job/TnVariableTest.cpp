/*
 * Checks the variable record: its packed and text forms, the mapping between scope codes and scope
 * words, and building and parsing the full name. The full name is "<pid>-<scope>.<name>", or
 * "global.<name>" for the global scope. `parseFullName` is checked against a record that already
 * holds other values, to show which parts it replaces.
 */
#include "model/job/TnVariable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/TnFormTesting.h"

namespace {

// The pid 1234 comes from the constructor; the setters chain.
TnVariable frameVariable() {
  TnVariable variable(1234);
  variable.setName("frame").setValue("12").setCls(TN_VARIABLE_SCOPE_JOB);
  variable.setLastUpdate(TnTime(5000));
  return variable;
}

TEST(TnVariable, Documents) {
  const TnVariable variable = frameVariable();
  // 0x4d2 is the pid 1234 and 0x1388 is the time 5000; the name and the value are strings with a
  // length before their bytes.
  EXPECT_EQ(packed(variable), hex("00000001"
                                  "0001 0001 000004d2"
                                  "0002 0003 00000005 6672616d65"
                                  "0003 0003 00000002 3132"
                                  "0004 0001 00000001"
                                  "0005 0004 00000021 00000008 0001 0001 00001388"));
  EXPECT_EQ(textOf(variable),
            "<version>1</version>\n"
            "<object type = 'variable'>\n"
            "\t<pid>1234</pid>\n"
            "\t<name>frame</name>\n"
            "\t<value>12</value>\n"
            "\t<cls>1</cls>\n"
            "\t<last_update>\n"
            "\t\t<object type = 'time'>\n"
            "\t\t\t<value>5000</value>\n"
            "\t\t</object>\n"
            "\t</last_update>\n"
            "</object>");
  TnVariable back;
  ASSERT_EQ(readRecordText(back, textOf(variable)), kReadOk);
  // The job scope puts the pid before the scope word.
  EXPECT_EQ(str(back.fullName()), "1234-job.frame");
  EXPECT_EQ(back.lastUpdate().value(), 5000);
  std::ostringstream out;
  out << back;
  // The stream operator writes only the value.
  EXPECT_EQ(out.str(), "12");
}

// Any code outside the four scopes is named "unknown". `setScopeName` needs the exact word, and
// any other word, "unknown" included, sets the code to 0.
TEST(TnVariable, Scopes) {
  struct Case {
    int32_t code;
    const char* word;
  } cases[] = {
      {TN_VARIABLE_SCOPE_JOB, "job"},
      {TN_VARIABLE_SCOPE_GLOBAL, "global"},
      {TN_VARIABLE_SCOPE_HOST, "host"},
      {TN_VARIABLE_SCOPE_SCOPED, "scoped"},
      {0, "unknown"},
      {3, "unknown"},
      {0x102, "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(str(TnVariable().setCls(c.code).scopeName()), c.word) << c.code;
  }
  for (const char* word : {"Job", "", "unknown", "jobs"}) {
    EXPECT_EQ(TnVariable().setCls(1).setScopeName(word).cls(), 0) << word;
  }
  EXPECT_EQ(TnVariable().setScopeName("scoped").cls(), TN_VARIABLE_SCOPE_SCOPED);
}

TEST(TnVariable, FullNames) {
  // The global scope leaves the pid out of the full name. A default variable has pid -1, which
  // gives the "-1-" prefix.
  EXPECT_EQ(str(TnVariable(7).setCls(TN_VARIABLE_SCOPE_GLOBAL).setName("x").fullName()),
            "global.x");
  EXPECT_EQ(str(TnVariable().setCls(TN_VARIABLE_SCOPE_JOB).setName("x").fullName()), "-1-job.x");
  // An unknown scope still gets the pid prefix, and dots in the name are kept as they are.
  EXPECT_EQ(str(TnVariable(5).setName("a.b").fullName()), "5-unknown.a.b");

  struct Case {
    const char* text;
    int32_t pid;
    int32_t cls;
    const char* name;
  } cases[] = {
      {"42-scoped.a.b", 42, TN_VARIABLE_SCOPE_SCOPED, "a.b"},
      {"global.x", 99, TN_VARIABLE_SCOPE_GLOBAL, "x"},
      {"42-job", 42, TN_VARIABLE_SCOPE_JOB, ""},
      // Its first byte ends the owner word at once: nothing is an owner, all else a name.
      {"-1-job.x", 99, 0, "1-job.x"},
      {"12.x", 12, 0, ""},
      {"host-x.y", 99, TN_VARIABLE_SCOPE_HOST, "x.y"},
      {"", 99, 0, ""},
      {"-", 99, 0, ""},
      {"7-", 7, 0, ""},
      {"1234-job.frame", 1234, TN_VARIABLE_SCOPE_JOB, "frame"},
  };
  // Each case starts from pid 99, host scope and the name "old". The pid changes only when the
  // text begins with digits, while the scope and the name are always replaced: 0 and "" when no
  // valid part is found.
  for (const auto& c : cases) {
    TnVariable variable(99);
    variable.setCls(TN_VARIABLE_SCOPE_HOST).setName("old");
    variable.parseFullName(c.text);
    EXPECT_EQ(variable.pid(), c.pid) << c.text;
    EXPECT_EQ(variable.cls(), c.cls) << c.text;
    EXPECT_EQ(str(variable.name()), c.name) << c.text;
  }
  // A NUL byte is part of a word, not an end of it.
  TnVariable variable;
  // The NUL byte makes the scope word differ from "job", so the code becomes 0; the name is taken
  // after the dot as "n".
  variable.parseFullName(tn(std::string("job\0x.n", 7)));
  EXPECT_EQ(variable.cls(), 0);
  EXPECT_EQ(str(variable.name()), "n");
}

}  // namespace

/*
 * Checks how job, work and callback ids are parsed from text, printed back and packed. Each text
 * test runs a table of inputs through the constructor that takes a TnString. It then checks the
 * parsed numbers and the printed text, so the defaults given to malformed input are fixed. The
 * last test compares the binary bytes and the text form against fixed values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "model/job/TnCallbackId.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"
#include "support/TnFormTesting.h"

namespace {

TEST(TnJobId, Texts) {
  struct Case {
    const char* text;
    int32_t id;
    int32_t subId;
    const char* printed;
  } cases[] = {
      {"12", 12, -1, "12"},
      {"12.*", 12, -2, "12.*"},
      {"12.0", 12, 0, "12.0"},
      {"12.3", 12, 3, "12.3"},
      {"12.", 12, -1, "12"},
      {"", 0, -1, "0"},
      {".5", 0, 5, "0.5"},
      {"12.3.4", 12, 3, "12.3"},
      {"12.x", 12, 0, "12.0"},
      {"12.**", 12, 0, "12.0"},
      {"x.-5", 0, -5, "0"},
      {"-7.*", -7, -2, "-7.*"},
      {"99999999999.1", INT32_MAX, 1, "2147483647.1"},
  };
  // From the table: "12." gives subId -1 and prints "12"; "*" gives subId -2 and prints back as
  // "*". A non-numeric subId such as "x" or "**" gives 0, text past a second dot is dropped, and
  // an id beyond int32 clamps to INT32_MAX.
  for (const auto& c : cases) {
    const TnJobId id{TnString(c.text)};
    EXPECT_EQ(id.id(), c.id) << c.text;
    EXPECT_EQ(id.subId(), c.subId) << c.text;
    EXPECT_EQ(str(id.text()), c.printed) << c.text;
  }
  std::ostringstream out;
  // A negative subId other than -2 prints no suffix, as -5 shows here.
  out << TnJobId(12, -5);
  EXPECT_EQ(out.str(), "12");
  // idModulo keeps C++ remainder signs, so -7 modulo 4 is -3. A zero divisor and INT32_MIN by -1
  // both give 0.
  EXPECT_EQ(TnJobId(-7).idModulo(4), -3);
  EXPECT_EQ(TnJobId(INT32_MIN).idModulo(-1), 0);
  EXPECT_EQ(TnJobId(9).idModulo(0), 0);
}

TEST(TnWorkId, Texts) {
  struct Case {
    const char* text;
    int32_t id;
    const char* name;
    const char* printed;
  } cases[] = {
      {"7:shot:a", 7, "shot:a", "7:shot:a"},
      {"7", 7, "", "7"},
      {"7:", 7, "", "7"},
      {":x", 0, "x", "0:x"},
      {"", 0, "", "0"},
  };
  // Only the first colon splits the id from the name, so "shot:a" stays whole. Parsing never sets
  // workId, which stays -1.
  for (const auto& c : cases) {
    const TnWorkId id{TnString(c.text)};
    EXPECT_EQ(id.id(), c.id) << c.text;
    EXPECT_EQ(str(id.name()), c.name) << c.text;
    EXPECT_EQ(id.workId(), -1) << c.text;
    EXPECT_EQ(str(id.toText()), c.printed) << c.text;
  }
  EXPECT_EQ(str(TnWorkId(12, "render_01").toText()), "12:render_01");
}

TEST(TnCallbackId, Texts) {
  struct Case {
    const char* text;
    int32_t id;
    int32_t callid;
    const char* printed;
  } cases[] = {
      {"12^3", 12, 3, "12^3"}, {"12^*", 12, -2, "12^*"}, {"12", 12, -1, "12"},
      {"12^", 12, -1, "12"},   {"^4", 0, 4, "0^4"},      {"12.3", 12, -1, "12"},
  };
  // A dot is no separator here: "12.3" reads as id 12 with callid -1.
  for (const auto& c : cases) {
    const TnCallbackId id{TnString(c.text)};
    EXPECT_EQ(id.id(), c.id) << c.text;
    EXPECT_EQ(id.callid(), c.callid) << c.text;
    EXPECT_EQ(str(id.toText()), c.printed) << c.text;
  }
  EXPECT_EQ(str(TnCallbackId(12, 4).toText()), "12^4");
}

TEST(TnIds, DocumentsInTableOrder) {
  // Comparing against fixed hex means any change to the binary layout fails the test.
  EXPECT_EQ(packed(TnJobId(12, -2)), hex("00000001 0001 0001 0000000c 0002 0001 fffffffe"));
  EXPECT_EQ(packed(TnWorkId(3, "f")),
            hex("00000001 0001 0001 00000003 0002 0003 00000001 66 0003 0001 ffffffff"));
  const TnCallbackId callback(12, 4);
  EXPECT_EQ(textOf(callback),
            "<version>1</version>\n<object type = 'callback_id'>\n\t<id>12</id>\n"
            "\t<callid>4</callid>\n</object>");
}

}  // namespace

/*
 * Checks how status codes map to names and to the active, done and assigned classes, how names map
 * back to codes, and how a status is written to and read from its packed and text forms. The
 * second half checks the tally of counters, one per status class: their fixed order in both forms,
 * how a partial read merges in, how `addStatus` chooses a counter, the totals, wrap-around on
 * overflow, and the parsing of the space-separated line text. Each test builds its own values, so
 * the tests can run in any order.
 */
#include "model/job/TnStatus.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "model/job/TnStatusTally.h"
#include "support/TnFormTesting.h"

namespace {

// Each row checks the name and the three class flags; in every row done is the inverse of active.
TEST(TnStatus, NamesAndClasses) {
  struct Case {
    int32_t code;
    const char* name;
    bool active;
    bool assigned;
  } cases[] = {
      {TN_STATUS_NONE, "none", false, false},
      {TN_STATUS_SAVED, "saved", false, false},
      {TN_STATUS_COMPLETE, "complete", false, false},
      {TN_STATUS_WARNING, "warning", false, false},
      {TN_STATUS_FAILED, "failed", false, false},
      {TN_STATUS_KILLED, "killed", false, false},
      {TN_STATUS_BLOCKED, "blocked", true, false},
      {TN_STATUS_PAUSED, "paused", true, false},
      {TN_STATUS_SUSPENDED, "suspended", true, true},
      {TN_STATUS_PENDING, "pending", true, false},
      {TN_STATUS_WAITING, "waiting", true, true},
      {TN_STATUS_BADLOGIN, "badlogin", true, false},
      {TN_STATUS_RUNNING, "running", true, true},
      // Outside the table: named "none", classed by the active bit alone.
      {0x101, "none", true, false},
      {0x999, "none", true, false},
      {-1, "none", true, false},
      {INT32_MIN, "none", false, false},
  };
  for (const auto& c : cases) {
    const TnStatus status(c.code);
    EXPECT_EQ(str(status.name()), c.name) << c.code;
    EXPECT_EQ(status.isActive(), c.active) << c.code;
    EXPECT_EQ(status.isDone(), !c.active) << c.code;
    EXPECT_EQ(status.isAssigned(), c.assigned) << c.code;
    // Rows named "none" are skipped because several codes share that name, so it cannot map back
    // to any one of them.
    if (std::string(c.name) != "none") {
      EXPECT_EQ(TnStatus(TnString(c.name)).value(), c.code) << c.name;
    }
  }
  EXPECT_TRUE(TnStatus(TN_STATUS_PAUSED).isPaused());
  EXPECT_TRUE(TnStatus(TN_STATUS_BADLOGIN).isBadlogin());
  EXPECT_FALSE(TnStatus(TN_STATUS_RUNNING).isWaiting());
}

// Lookup by name is exact: a different case, a surrounding space, a prefix or an unknown word each
// give TN_STATUS_NONE, never a near match.
TEST(TnStatus, NamesAreExact) {
  for (const char* name : {"Paused", "", "running ", " running", "runnin", "RUNNING", "done"}) {
    EXPECT_EQ(TnStatus(TnString(name)).value(), TN_STATUS_NONE) << name;
  }
  // A NUL byte inside the text keeps it from naming a status.
  EXPECT_EQ(TnStatus(tn(std::string("paused\0", 7))).value(), TN_STATUS_NONE);
  TnStatus status(TN_STATUS_RUNNING);
  // Assigning a string looks the code up by name and replaces the running code.
  status = TnString("failed");
  EXPECT_EQ(status.value(), TN_STATUS_FAILED);
  // `assignName` returns the status itself, so a failed lookup shows as TN_STATUS_NONE on the
  // returned value.
  EXPECT_EQ(status.assignName("bogus").value(), TN_STATUS_NONE);
}

// A word matches if it is the status's own name or one of the class words "active", "done" and
// "assigned" that the status belongs to. Matching is case-sensitive, and an empty word never
// matches. Code 0x101 matches "none" because that is its name.
TEST(TnStatus, Matches) {
  struct Case {
    int32_t code;
    const char* word;
    bool matches;
  } cases[] = {
      {TN_STATUS_RUNNING, "running", true},
      {TN_STATUS_RUNNING, "active", true},
      {TN_STATUS_BLOCKED, "active", true},
      {TN_STATUS_PAUSED, "active", true},
      {TN_STATUS_COMPLETE, "active", false},
      {TN_STATUS_NONE, "active", false},
      {TN_STATUS_NONE, "done", true},
      {TN_STATUS_SAVED, "done", true},
      {TN_STATUS_PENDING, "done", false},
      {TN_STATUS_WAITING, "assigned", true},
      {TN_STATUS_SUSPENDED, "assigned", true},
      {TN_STATUS_PENDING, "assigned", false},
      {0x101, "none", true},
      {TN_STATUS_RUNNING, "Running", false},
      {TN_STATUS_RUNNING, "", false},
      {TN_STATUS_RUNNING, "pending", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TnStatus(c.code).matches(c.word), c.matches) << c.code << " " << c.word;
  }
}

// Both forms carry the number, not the name: the 0x150 in the packed bytes is the 336 in the text.
// Only the stream operator writes the name.
TEST(TnStatus, FormsCarryTheNumber) {
  const TnStatus running(TN_STATUS_RUNNING);
  EXPECT_EQ(packed(running), hex("00000001 0001 0001 00000150"));
  EXPECT_EQ(textOf(running),
            "<version>1</version>\n<object type = 'status'>\n\t<value>336</value>\n</object>");
  TnStatus back;
  ASSERT_EQ(readRecordText(back, textOf(running)), kReadOk);
  EXPECT_EQ(back.value(), TN_STATUS_RUNNING);
  // A name where the number belongs reads as 0.
  ASSERT_EQ(readRecordText(back,
                           "<version>1</version>\n<object type = 'status'>\n"
                           "\t<value>running</value>\n</object>"),
            kReadOk);
  // The text reader parses the value as a number. A name therefore yields 0, which is
  // TN_STATUS_NONE, and the read still reports success.
  EXPECT_EQ(back.value(), TN_STATUS_NONE);
  std::ostringstream out;
  out << running;
  EXPECT_EQ(out.str(), "running");
}

// Gives the eleven counters the distinct values 1 to 10 and -1, in their order in the forms, so a
// counter written in the wrong place shows up in the expected bytes.
TnStatusTally countingTally() {
  TnStatusTally tally;
  tally.setRunning(1).setBlocked(2).setComplete(3).setPending(4).setSuspended(5);
  tally.setFailed(6).setKilled(7).setWaiting(8).setUnknown(9).setWarning(10).setBadlogin(-1);
  return tally;
}

TEST(TnStatusTally, DocumentsInWireOrder) {
  const TnStatusTally tally = countingTally();
  // The counters are written under tags 0 to 0xa, from running to badlogin, each as a 32-bit
  // entry; -1 is written as ffffffff.
  EXPECT_EQ(packed(tally), hex("00000001"
                               "0000 0001 00000001  0001 0001 00000002  0002 0001 00000003"
                               "0003 0001 00000004  0004 0001 00000005  0005 0001 00000006"
                               "0006 0001 00000007  0007 0001 00000008  0008 0001 00000009"
                               "0009 0001 0000000a  000a 0001 ffffffff"));
  EXPECT_EQ(textOf(tally),
            "<version>1</version>\n<object type = 'status_tally'>\n"
            "\t<running>1</running>\n\t<blocked>2</blocked>\n\t<complete>3</complete>\n"
            "\t<pending>4</pending>\n\t<suspended>5</suspended>\n\t<failed>6</failed>\n"
            "\t<killed>7</killed>\n\t<waiting>8</waiting>\n\t<unknown>9</unknown>\n"
            "\t<warning>10</warning>\n\t<badlogin>-1</badlogin>\n</object>");
  // Tags that the input lacks leave their counters as they were.
  TnStatusTally partial = countingTally();
  // Only tag 0 (running, 0x63 = 99) and tag 0xa (badlogin, 0) arrive, so killed keeps its 7.
  ASSERT_EQ(readBinary(partial, "00000001 0000 0001 00000063 000a 0001 00000000"), kReadOk);
  EXPECT_EQ(partial.running(), 99);
  EXPECT_EQ(partial.badlogin(), 0);
  EXPECT_EQ(partial.killed(), 7);
}

// Codes without a counter of their own go to unknown: none, saved, paused and 0x999, at 2 each,
// add up to 8.
TEST(TnStatusTally, CountsAndSums) {
  TnStatusTally tally;
  for (int32_t code : {TN_STATUS_NONE, TN_STATUS_SAVED, TN_STATUS_PAUSED, 0x999}) {
    tally.addStatus(code, 2);
    EXPECT_EQ(tally.countOf(code), tally.unknown()) << code;
  }
  EXPECT_EQ(tally.unknown(), 8);
  tally.addStatus(TN_STATUS_RUNNING, 3).addStatus(TN_STATUS_WAITING, 1);
  tally.addStatus(TN_STATUS_COMPLETE, 5).addStatus(TN_STATUS_BADLOGIN, 4);
  EXPECT_EQ(tally.countOf(TN_STATUS_RUNNING), 3);
  // doneTotal counts only complete (5). activeTotal and assignedTotal are both running 3 plus
  // waiting 1. Unknown's 8 and badlogin's 4 appear only in total.
  EXPECT_EQ(tally.doneTotal(), 5);
  EXPECT_EQ(tally.activeTotal(), 4);
  EXPECT_EQ(tally.assignedTotal(), 4);
  EXPECT_EQ(tally.total(), 8 + 3 + 1 + 5 + 4);

  TnStatusTally sum = countingTally();
  // `add` sums counter by counter: warning 10 + 10 = 20, badlogin -1 + -1 = -2.
  sum.add(countingTally());
  EXPECT_EQ(sum.warning(), 20);
  EXPECT_EQ(sum.badlogin(), -2);
  sum.clear();
  // `text` writes all eleven counters, separated by single spaces, in the order of the forms.
  EXPECT_EQ(str(sum.text()), "0 0 0 0 0 0 0 0 0 0 0");

  // Counters wrap as the forms carry them instead of overflowing.
  TnStatusTally full;
  // INT32_MAX + 1 wraps to INT32_MIN.
  full.setRunning(INT32_MAX).addStatus(TN_STATUS_RUNNING, 1);
  EXPECT_EQ(full.running(), INT32_MIN);
  full.setPending(INT32_MIN);
  // The total wraps the same way: INT32_MIN (running) + INT32_MIN (pending) is 0 modulo 2^32.
  EXPECT_EQ(full.activeTotal(), 0);
}

// `setFromText` zeroes every counter first, which is why the values from countingTally never
// survive. A leading space leaves the first counter at 0 and moves the rest one place on, while
// runs of spaces between numbers count as one. A letter or a tab stops the reading, numbers beyond
// the eleventh are dropped, and a value too large for the counter becomes INT32_MAX.
TEST(TnStatusTally, LineText) {
  EXPECT_EQ(str(countingTally().text()), "1 2 3 4 5 6 7 8 9 10 -1");
  struct Case {
    const char* text;
    const char* counters;
  } cases[] = {
      {"1 2 3 4 5 6 7 8 9 10 11", "1 2 3 4 5 6 7 8 9 10 11"},
      {" 1 2", "0 1 2 0 0 0 0 0 0 0 0"},
      {"5 x 7", "5 0 0 0 0 0 0 0 0 0 0"},
      {"1   2    3   ", "1 2 3 0 0 0 0 0 0 0 0"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13", "1 2 3 4 5 6 7 8 9 10 11"},
      // A minus sign ends the numbers: what it stands in and everything after reads 0.
      {"1 2 3 4 5 6 7 8 9 10 -1", "1 2 3 4 5 6 7 8 9 10 0"},
      {"-1 2", "0 0 0 0 0 0 0 0 0 0 0"},
      {"1\t2", "1 0 0 0 0 0 0 0 0 0 0"},
      {"", "0 0 0 0 0 0 0 0 0 0 0"},
      {"99999999999 2147483647", "2147483647 2147483647 0 0 0 0 0 0 0 0 0"},
  };
  for (const auto& c : cases) {
    TnStatusTally tally = countingTally();
    tally.setFromText(c.text);
    EXPECT_EQ(str(tally.text()), c.counters) << c.text;
  }
}

}  // namespace

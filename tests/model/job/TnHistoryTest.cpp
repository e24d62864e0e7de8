// History lines written, put in real history files and read back by each reader; and data tables.
#include "model/job/TnHistory.h"

#include <gtest/gtest.h>

#include <string>

#include "core/TnPack.h"
#include "core/TnStringList.h"
#include "model/job/TnDataTable.h"
#include "model/job/TnFileDatabase.h"
#include "support/TnFormTesting.h"
#include "support/TnTempFolder.h"

namespace {

// What a line holds after its date and seconds: from the second tab on.
std::string afterStamp(const TnString& line) {
  // The inner find locates the tab after the bracketed date. The outer find starts just past it
  // and stops at the tab after the seconds. substr keeps that tab, so every expected tail begins
  // with '\t'.
  const std::string text = str(line);
  return text.substr(text.find('\t', text.find('\t') + 1));
}

// Flattens an entry to job|sub|work|comment so whole lists compare as vectors of strings. The
// stamp is left out because written lines carry the time of writing; the tests check stamps on
// their own.
std::string entryText(const TnHistory& entry) {
  return std::to_string(entry.jobId()) + "|" + std::to_string(entry.subId()) + "|" +
         str(entry.workId()) + "|" + str(entry.comment());
}

// A writer's line reads [date]\tseconds\tkind\tjob\tsub-or-work\tcomment (extra)\n. The job writer
// puts -1 where the subjob number goes.
TEST(TnHistoryLines, WritersStampTheLineWithTheCurrentTime) {
  const TnString line = formatSubjobHistoryLine(12, 3, "started", "node07");
  const std::string text = str(line);
  ASSERT_EQ(text[0], '[');
  // The date ends at the first "]\t", and the seconds start two characters after it.
  const size_t close = text.find("]\t");
  ASSERT_NE(close, std::string::npos);
  TnTime stamp;
  stamp.setNow();
  const std::string rest = text.substr(close + 2);
  // stoi reads the leading digits and stops at the tab after them.
  const int32_t seconds = std::stoi(rest);
  // The stamp is taken when the line is written, so it may lag the fresh clock; five seconds of
  // slack covers a slow run.
  EXPECT_LE(std::abs(seconds - stamp.value()), 5);
  // The bracketed date must be the text form of those same seconds, so both halves of the stamp
  // agree.
  EXPECT_EQ(text.substr(1, close - 1), str(TnTime(seconds).text()));
  EXPECT_EQ(rest.substr(rest.find('\t')), "\tsubjob\t12\t3\tstarted (node07)\n");
  EXPECT_EQ(afterStamp(formatJobHistoryLine(12, "done", "")), "\tjob\t12\t-1\tdone ()\n");
  // A tab inside the comment is written as is, and a negative job number is accepted. The extra
  // text always goes in parentheses, even when it is empty, as "done ()" shows.
  EXPECT_EQ(afterStamp(formatWorkHistoryLine(-4, "frame_1", "a\tb", "x")),
            "\twork\t-4\tframe_1\ta\tb (x)\n");
}

// Makes job 12's folders under a temporary root and writes its history file. Well-formed lines are
// mixed with a blank line, a work line whose fourth field looks like a subjob number, a cut-short
// line and a line for job 99.
class TnHistoryFiles : public testing::Test {
 protected:
  TnHistoryFiles() : root_(folder_.path().c_str()) {
    makeJobFolders(root_, 12);
    // "[x]" and "[short]" are not dates, yet the readers still take the seconds after them. The
    // last line has no newline.
    folder_.write("job/0/12/12.hst",
                  str(formatJobHistoryLine(12, "submitted", "alice")) +
                      str(formatSubjobHistoryLine(12, 3, "started", "node07")) + "\n" +
                      str(formatWorkHistoryLine(12, "frame_1", "done", "a\tb")) +
                      "[x]\t77\twork\t12\t3\tnamed like a subjob\n" +
                      str(formatSubjobHistoryLine(12, 30, "started", "node08")) +
                      "[short]\t5\tsubjob\n" + "[other]\t6\tjob\t99\t-1\tanother job");
  }

  TempFolder folder_;
  // root_ is built from folder_'s path, so folder_ must stay declared first to be constructed
  // before it.
  TnString root_;
};

TEST_F(TnHistoryFiles, ReadersKeepTheirLines) {
  TnHistoryList all;
  readJobHistory(root_, 12, all);
  std::vector<std::string> texts;
  for (int i = 0; i < all.count(); ++i) texts.push_back(entryText(*all.at(i)));
  // The job reader keeps every nonblank line in file order, whatever job it names: eight lines
  // give seven entries. A work line keeps subjob -1 and moves its fourth field into the work id,
  // so "3" lands there. The cut-short line becomes zeros with empty texts.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "12|-1||submitted (alice)",
                       "12|3||started (node07)",
                       "12|-1|frame_1|done (a\tb)",
                       "12|-1|3|named like a subjob",
                       "12|30||started (node08)",
                       "0|0||",
                       "99|-1||another job",
                   }));
  // Seconds are read from the second field even when the bracketed part is not a date.
  EXPECT_EQ(all.at(3)->stamp().value(), 77);
  EXPECT_EQ(all.at(5)->stamp().value(), 5);

  TnHistoryList work;
  // Of the work lines, only the one named frame_1 is kept; the "[x]" line has work id "3".
  readWorkHistory(root_, 12, "frame_1", work);
  ASSERT_EQ(work.count(), 1);
  EXPECT_EQ(entryText(*work.at(0)), "12|-1|frame_1|done (a\tb)");

  TnHistoryList subjob;
  // Subjob 30 is not taken for subjob 3, so the match is on the whole number.
  readSubjobHistory(root_, 12, 3, subjob);
  ASSERT_EQ(subjob.count(), 1);
  EXPECT_EQ(entryText(*subjob.at(0)), "12|3||started (node07)");

  TnHistoryList none;
  // A job with no history file and a work id that no line names both add nothing, so none stays
  // empty after both calls.
  readJobHistory(root_, 13, none);
  readWorkHistory(root_, 12, "frame_2", none);
  EXPECT_EQ(none.count(), 0);
}

// The database is shared by the farm's users: a history file of a million one-letter lines would
// make entries of a hundred times its bytes. Its entries stop at what a document of its lines may
// make, with a line that names the file, and false; honest lines past that floor read whole.
TEST_F(TnHistoryFiles, ManyShortLinesStopAtTheBound) {
  makeJobFolders(root_, 14);
  std::string shortLines;
  // Two bytes per line: two million bytes that would make a million entries.
  for (int i = 0; i < 1000000; ++i) shortLines += "a\n";
  const std::string path = folder_.write("job/0/14/14.hst", shortLines);
  // The same file is read by each reader in turn. The job reader must stop at the bound and return
  // false; the work reader returns true.
  for (const bool byWork : {false, true}) {
    TnHistoryList list;
    testing::internal::CaptureStdout();
    // Every line is a job line, so the work reader keeps none and makes nothing.
    EXPECT_EQ(byWork ? readWorkHistory(root_, 14, "", list) : readJobHistory(root_, 14, list),
              byWork);
    const std::string said = testing::internal::GetCapturedStdout();
    if (byWork) {
      EXPECT_EQ(list.count(), 0);
      EXPECT_EQ(said, "");
      continue;
    }
    EXPECT_GT(list.count(), 0);
    // The entries kept, counted at sizeof(TnHistory) bytes each, must fit within what
    // readMemoryFor allows for the file's byte count.
    const int64_t made = int64_t{list.count()} * static_cast<int64_t>(sizeof(TnHistory));
    EXPECT_LE(made, readMemoryFor(static_cast<int64_t>(shortLines.size())));
    // The message names the file's path and the number of entries actually kept.
    EXPECT_EQ(said, "ERROR: history file " + path +
                        " holds more entries than its size allows: reading stopped after " +
                        std::to_string(list.count()) + " entries.\n");
  }

  std::string honest;
  // Forty thousand full job lines pass one mebibyte. Each is long enough that the bound lets them
  // all through.
  for (int i = 0; i < 40000; ++i) honest += str(formatJobHistoryLine(14, "", ""));
  ASSERT_GT(honest.size(), size_t{1} << 20);
  folder_.write("job/0/14/14.hst", honest);
  TnHistoryList all;
  EXPECT_TRUE(readJobHistory(root_, 14, all));
  EXPECT_EQ(all.count(), 40000);
}

TEST_F(TnHistoryFiles, HostHistoryAndRefusedNames) {
  makeHostFolders(root_, "node07");
  folder_.write("host/node07/node07.hst", str(formatJobHistoryLine(5, "ran", "")));
  // A file beside the host's folder, not inside it, must not be read.
  folder_.write("host/node07.hst", str(formatJobHistoryLine(6, "outside", "")));
  TnHistoryList list;
  readHostHistory(root_, "node07", list);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.at(0)->jobId(), 5);
  testing::internal::CaptureStdout();
  // A name that climbs out of the host folder and the empty name are both refused with a printed
  // message and add no entries.
  readHostHistory(root_, "../host/node07", list);
  readHostHistory(root_, "", list);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("refused host name"), std::string::npos);
  EXPECT_EQ(list.count(), 1);
}

// Both the copy constructor and copy assignment are checked, so neither may drop the work id.
TEST(TnHistory, CopiesCarryTheWorkId) {
  TnHistory entry;
  entry.setJobId(1).setSubId(2).setWorkId("frame_1").setComment("c").setStamp(TnTime(9));
  TnHistory assigned;
  assigned = entry;
  EXPECT_EQ(entryText(TnHistory(entry)), "1|2|frame_1|c");
  EXPECT_EQ(entryText(assigned), "1|2|frame_1|c");
}

// "before" is added first, so the result shows that rowLabels and colLabels append to the list
// rather than replace it. Sorting makes the result independent of the table's label order.
std::string labels(const TnDataTable& table, bool rows) {
  TnStringList list;
  list.append(new TnString("before"));
  if (rows) {
    table.rowLabels(list);
  } else {
    table.colLabels(list);
  }
  list.sort();
  return str(list.joinStrings(","));
}

TEST(TnDataTable, CellsAndTheirLabels) {
  TnDataTable table(3, 4);
  // A cell never set reads as the empty string.
  EXPECT_EQ(str(table.cell("r", "c")), "");
  table.addToCell("r1", "c1", 5);
  EXPECT_EQ(str(table.cell("r1", "c1")), "5");
  // addToCell adds to the number already held: 5, then -2, gives 3.
  table.addToCell("r1", "c1", -2);
  EXPECT_EQ(str(table.cell("r1", "c1")), "3");
  // setCell returns the table, so calls chain, and a later value replaces an earlier one.
  table.setCell("r1", "c2", "x").setCell("r1", "c2", "y").setCell("r2", "c1", "z");
  EXPECT_EQ(str(table.cell("r1", "c2")), "y");
  EXPECT_EQ(str(table.cell("r2", "c1")), "z");
  EXPECT_EQ(str(table.cell("r2", "c2")), "");
  // r1 names two cells but is listed once.
  EXPECT_EQ(labels(table, true), "before,r1,r2");
  EXPECT_EQ(labels(table, false), "before,c1,c2");
  table.addToCell("r2", "c1", 4);  // "z" counts as 0
  EXPECT_EQ(str(table.cell("r2", "c1")), "4");
  // Adding 1 to the largest int32 leaves the cell at 2147483647 rather than wrapping to a negative
  // number.
  table.setCell("big", "c", "2147483647").addToCell("big", "c", 1);
  EXPECT_EQ(str(table.cell("big", "c")), "2147483647");
  // Copies and both forms keep every cell and label.
  table.setTitle("frames");
  const TnDataTable copy(table);
  EXPECT_EQ(packed(copy), packed(table));
  TnDataTable read;
  // The text form round-trips as well. c now shows among the column labels because the big row
  // added it.
  ASSERT_EQ(readRecordText(read, textOf(table)), kReadOk);
  EXPECT_EQ(str(read.cell("r1", "c2")), "y");
  EXPECT_EQ(str(read.title()), "frames");
  EXPECT_EQ(labels(read, false), "before,c,c1,c2");
}

}  // namespace

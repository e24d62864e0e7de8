// Logs read from the file database in a real folder: slices, work lines, the builders driven by a
// command, capped and uncapped, and the listing of a job's log files.
#include "model/job/TnLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/TnFiles.h"
#include "model/job/TnCommand.h"
#include "model/job/TnFileDatabase.h"
#include "support/TnAddressSanitizer.h"
#include "support/TnChildProcess.h"
#include "support/TnFormTesting.h"
#include "support/TnTempFolder.h"

namespace {

// Job 7's folder with a work map naming frame_1 and frame_2 as subjob 0's and frame_9 as subjob
// 2's.
class TnLogFiles : public testing::Test {
 protected:
  TnLogFiles() : root_(folder_.path().c_str()) {
    makeJobFolders(root_, 7);
    mapFileAppend(root_, 7, 0, 1, "frame_1");
    mapFileAppend(root_, 7, 0, 2, "frame_2");
    mapFileAppend(root_, 7, 2, 1, "frame_9");
  }

  std::string write(const std::string& name, const std::string& text) {
    return folder_.write("job/0/7/" + name, text);
  }

  static std::string digits(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
    return text;
  }

  static TnFilter* filter(const char* name, const char* value) {
    return new TnFilter(TnString(name), TnString(value));
  }

  TempFolder folder_;
  TnString root_;
};

const char kWorkLog[] =
    "got work: 7:frame_1 - started\n"
    "a\n"
    "got work: 7:frame_2 - started\n"
    "b\n"
    "got work:7:frame_1 - again\n"
    "c\n";

TEST_F(TnLogFiles, SlicesStopAtTheirLengthAndAtTheFilesEnd) {
  const std::string text = digits(500);
  const std::string path = write("7_3.out", text);
  struct Case {
    int32_t pos;
    int32_t len;
    std::string data;
  } cases[] = {
      {100, 50, text.substr(100, 50)},
      {0, 0, text},
      {0, -1, text},
      {490, 50, text.substr(490)},
      {500, 50, ""},
      {9000, 1 << 30, ""},
      {-5, 10, ""},
      {0, INT32_MAX, text},
  };
  for (const Case& c : cases) {
    const TnLog log(root_, 7, 3, TN_DB_FILE_OUT, c.pos, c.len);
    EXPECT_EQ(str(log.data()), c.data) << c.pos << " " << c.len;
    EXPECT_EQ(log.pos(), c.pos);
    EXPECT_EQ(log.jobId(), 7);
    EXPECT_EQ(log.subId(), 3);
    EXPECT_EQ(log.cls(), TN_DB_FILE_OUT);
  }
  // A negative subjob reads subjob 0's file; a missing file reads as nothing.
  write("7_0.err", "zero");
  const TnLog first(root_, 7, -1, TN_DB_FILE_ERR, 0, 0);
  EXPECT_EQ(first.subId(), 0);
  EXPECT_EQ(str(first.data()), "zero");
  EXPECT_EQ(str(TnLog(root_, 7, 4, TN_DB_FILE_ERR, 0, 0).data()), "");

  const TnLog whole(TnString(path.c_str()));
  EXPECT_EQ(str(whole.data()), text);
  EXPECT_EQ(whole.jobId(), -1);
  EXPECT_EQ(whole.cls(), 0);
}

TEST_F(TnLogFiles, WorkLinesFollowTheWorkLines) {
  write("7_0.out", kWorkLog);
  write("7_2.out", "got work: 7:frame_9 - started\nnine\n");
  struct Case {
    const char* work;
    int32_t lineLimit;
    int32_t byteLimit;
    const char* data;
  } cases[] = {
      {"frame_1", 0, 0, "got work: 7:frame_1 - started\na\ngot work:7:frame_1 - again\nc\n"},
      {"frame_1", 1, 0, "got work: 7:frame_1 - started\n"},
      {"frame_1", 3, 0, "got work: 7:frame_1 - started\na\ngot work:7:frame_1 - again\n"},
      {"frame_1", 0, 31, "got work: 7:frame_1 - started\na"},
      {"frame_2", 0, 0, "got work: 7:frame_2 - started\nb\n"},
      {"frame_9", 0, 0, "got work: 7:frame_9 - started\nnine\n"},
      {"frame", 0, 0, ""},
      {"frame_3", 0, 0, ""},
  };
  for (const Case& c : cases) {
    const TnLog log(root_, 7, c.work, TN_DB_FILE_OUT, 40, c.lineLimit, c.byteLimit);
    EXPECT_EQ(str(log.data()), c.data) << c.work << " " << c.lineLimit;
    EXPECT_EQ(log.pos(), 40);
    EXPECT_EQ(str(log.workName()), c.work);
  }
  EXPECT_EQ(TnLog(root_, 7, "frame_9", TN_DB_FILE_OUT, 0, 0).subId(), 2);
  EXPECT_EQ(TnLog(root_, 7, "frame_3", TN_DB_FILE_OUT, 0, 0).subId(), -1);
}

TEST_F(TnLogFiles, LongLinesComeInPieces) {
  const std::string longLine(3 * 1024 * 1024 + 10, 'x');
  write("7_0.out", "got work: 7:frame_1 - started\n" + longLine + "\nend\n");
  const TnLog log(root_, 7, "frame_1", TN_DB_FILE_OUT, 0, 0);
  EXPECT_EQ(log.data().length(), static_cast<int32_t>(30 + longLine.size() + 5));
  // Each piece counts as a line.
  EXPECT_EQ(TnLog(root_, 7, "frame_1", TN_DB_FILE_OUT, 0, 3).data().length(), 30 + 2 * (1 << 20));
}

TEST_F(TnLogFiles, CommandsChooseTheirLogsAndRanges) {
  write("7_3.out", digits(500));
  write("7_0.out", kWorkLog);
  TnCommand command;
  command.filterList().append(filter("pos", "5"));
  command.filterList().append(filter("pos", "10"));
  command.filterList().append(filter("len", "20"));
  command.filterList().append(new TnFilter(TnString("len")));  // no field: ignored
  command.filterList().append(filter("user", "99"));
  command.jobIdList().append(new TnJobId(7, 3));
  command.workIdList().append(new TnWorkId(7, "frame_2"));
  command.workIdList().append(new TnWorkId(7));  // no name: no log
  TnLogList logs;
  logs.appendFromCommand(root_, command, TN_DB_FILE_OUT);
  ASSERT_EQ(logs.count(), 2);
  EXPECT_EQ(str(logs.at(0)->workName()), "frame_2");
  EXPECT_EQ(str(logs.at(0)->data()), "got work: 7:frame_2 - started\nb\n");
  EXPECT_EQ(logs.at(0)->pos(), 10);
  EXPECT_EQ(str(logs.at(1)->data()), digits(500).substr(10, 20));
  EXPECT_EQ(logs.at(1)->pos(), 10);
}

TEST_F(TnLogFiles, TheCappedBuilderHoldsAtMostItsCapAndSaysSo) {
  write("7_3.out", digits(500));
  write("7_0.out", std::string("got work: 7:frame_1 - started\n") + digits(400) + "\n");
  TnCommand command;
  command.jobIdList().append(new TnJobId(7, 3));
  command.workIdList().append(new TnWorkId(7, "frame_1"));
  struct Case {
    const char* len;  // "" for no filter
    int32_t maximum;
    size_t sliceRead;
    bool noted;
  } cases[] = {
      {"", 100, 101, true},     {"0", 100, 101, true},    {"-1", 100, 101, true},
      {"5000", 100, 101, true}, {"100", 100, 100, false}, {"30", 100, 30, false},
      {"", -7, 1, true},        {"", 1000, 500, false},
  };
  for (const Case& c : cases) {
    TnCommand asked(command);
    if (*c.len != '\0') asked.filterList().append(filter("len", c.len));
    TnLogList logs;
    logs.appendFromCommandCapped(root_, asked, "[cut]", c.maximum, TN_DB_FILE_OUT);
    ASSERT_EQ(logs.count(), 2);
    const std::string slice = digits(500).substr(0, c.sliceRead);
    EXPECT_EQ(str(logs.at(1)->data()), c.noted ? slice + "\n[cut]\n" : slice) << c.len;
    const size_t most = static_cast<size_t>(std::max(c.maximum, 0));
    EXPECT_LE(static_cast<size_t>(logs.at(0)->data().length()), most + 1 + 7) << c.len;
  }
}

// A log file that is there but cannot be read (a folder, a link below the root) fails the
// builder whether a work id or a job id asks for it, naming the first such file; a missing file
// reads as an empty log.
TEST_F(TnLogFiles, UnreadableFilesFailTheBuilderByWorkAsByJob) {
  std::filesystem::create_directory(folder_.at("job/0/7/7_2.out"));
  const std::string elsewhere = folder_.write("elsewhere.out", kWorkLog);
  std::filesystem::create_symlink(elsewhere, folder_.at("job/0/7/7_0.out"));
  struct Case {
    const char* what;
    int32_t job;
    const char* work;  // null for the job id's slice
    int32_t subId;
    const char* unread;  // null when the call reads
  } cases[] = {
      {"a work's folder", 7, "frame_9", 2, "job/0/7/7_2.out"},
      {"a work's link", 7, "frame_1", 0, "job/0/7/7_0.out"},
      {"a slice's folder", 7, nullptr, 2, "job/0/7/7_2.out"},
      {"a slice's link", 7, nullptr, 0, "job/0/7/7_0.out"},
      {"a work not in the map", 7, "frame_3", -1, nullptr},
      {"a missing slice", 7, nullptr, 4, nullptr},
  };
  for (const Case& c : cases) {
    TnCommand command;
    if (c.work != nullptr) {
      command.workIdList().append(new TnWorkId(c.job, c.work));
    } else {
      command.jobIdList().append(new TnJobId(c.job, c.subId));
    }
    TnLogList logs;
    TnString unread;
    EXPECT_EQ(logs.appendFromCommand(root_, command, TN_DB_FILE_OUT, &unread), c.unread == nullptr)
        << c.what;
    EXPECT_EQ(str(unread), c.unread != nullptr ? folder_.at(c.unread) : "") << c.what;
    ASSERT_EQ(logs.count(), 1) << c.what;
    EXPECT_EQ(logs.at(0)->subId(), c.subId) << c.what;
    EXPECT_EQ(str(logs.at(0)->data()), "") << c.what;
  }
}

// A log read whole while lines are appended to it was read to its end, wherever the appends
// fall: it never gets the note of a truncated log, which belongs to a read cut at its limit.
TEST_F(TnLogFiles, ALogGrowingWhileItIsReadGetsNoNote) {
  const std::string path = write("7_3.out", "first line\n");
  std::atomic<bool> reading{true};
  std::thread appender([&] {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    while (reading) {
      out << "another line\n" << std::flush;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  int noted = 0;
  int32_t longest = 0;
  for (int i = 0; i < 400; ++i) {
    const TnLog slice(root_, 7, 3, TN_DB_FILE_OUT, 0, 0);
    const TnLog whole{TnString(path.c_str())};
    for (const TnLog* log : {&slice, &whole}) {
      noted += str(log->data()).find("truncated") != std::string::npos ? 1 : 0;
      longest = std::max(longest, log->data().length());
    }
  }
  reading = false;
  appender.join();
  EXPECT_EQ(noted, 0);
  EXPECT_GT(longest, 11) << "the file grew while it was read";
}

#if !defined(TN_ADDRESS_SANITIZER)
// A sparse log of 3 GiB read whole is cut at the longest text and noted. Its bytes are copied
// once, into the log's own text, which gets its room once: the read fits in the address space
// it had plus 2 GiB and a quarter, where a copy more (or a text grown fourfold past 512 MiB)
// would need another 2 GiB. The read runs in a child held to that space.
TEST_F(TnLogFiles, AWholeLogIsHeldOnce) {
  const std::string path = write("7_5.out", "");
  std::filesystem::resize_file(path, uintmax_t{3} << 30);
  constexpr int64_t kRead = kMaxFileBytes - 256;
  EXPECT_TRUE(trueInChild([&] {
    limitAddressSpace(int64_t{9} << 28);
    const TnLog log{TnString(path.c_str())};
    const std::string tail(log.data().cStr() + std::min<int64_t>(kRead, log.data().length()));
    return log.data().length() > kRead && tail.find("has been truncated") != std::string::npos;
  })) << "the log was not read whole within the space";
}
#endif

TEST_F(TnLogFiles, JobLogFilesListedByName) {
  for (const char* name : {"7_3.out", "7_3.err", "8_3.out", "7_12.out", "7-4.out", "7_.out",
                           "_3.out", "7_5.outx", "7_5.", "99999999999_1.out", "7.map"}) {
    write(name, name);
  }
  TnLogList logs;
  logs.appendJobLogFiles(root_, 7, TN_DB_FILE_OUT);
  std::vector<std::string> found;
  for (int i = 0; i < logs.count(); ++i) {
    found.push_back(std::to_string(logs.at(i)->subId()) + "=" + str(logs.at(i)->data()));
  }
  std::sort(found.begin(), found.end());
  // Any byte separates the numbers, but the log reads the file the database names.
  EXPECT_EQ(found, (std::vector<std::string>{"12=7_12.out", "3=7_3.out", "4="}));
  TnLogList none;
  none.appendJobLogFiles(root_, 8, TN_DB_FILE_OUT);
  EXPECT_EQ(none.count(), 0);
}

TEST(TnLog, NamesAndCopies) {
  EXPECT_EQ(str(TnLog().toText()), "-1:-1:-1:");
  TnLog log;
  log.setWorkId(4).setJobId(7).setSubId(2).setWorkName("frame_1").setExtra1(9);
  EXPECT_EQ(str(log.toText()), "4:7:2:frame_1");
  const TnLog copy(log);
  EXPECT_EQ(copy.workId(), 4);
  EXPECT_EQ(copy.extra1(), 0);
  int32_t subId = -1;
  EXPECT_TRUE(logFileSubjob("12_3.out", 12, "out", subId));
  EXPECT_EQ(subId, 3);
  EXPECT_FALSE(logFileSubjob("12_3.err", 12, "out", subId));
  EXPECT_FALSE(logFileSubjob("13_3.out", 12, "out", subId));
  EXPECT_FALSE(logFileSubjob("12_3.", 12, "", subId));
}

}  // namespace

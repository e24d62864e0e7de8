// Job logs fetched in chunks from the test supervisor, sent once, read from a local database in a
// temporary folder, and from a supervisor that never stops sending; the local readers.
#include "api/TnJobLogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/job/TnFileDatabase.h"
#include "support/TnApiWorld.h"

namespace {

TnLog* logOf(int32_t job, int32_t sub, const std::string& data) {
  auto* log = new TnLog();
  log->setJobId(job).setSubId(sub).setData(tn(data));
  return log;
}

TnLogList* logsOf(std::initializer_list<TnLog*> logs) {
  auto* list = new TnLogList();
  for (TnLog* log : logs) list->append(log);
  return list;
}

// The first value of the command's last filter of that name, or "-" when there is none.
std::string filterValue(const TnCommand& command, const char* name) {
  std::string value = "-";
  for (int i = 0; i < command.filterList().count(); ++i) {
    const TnFilter& filter = *command.filterList().at(i);
    if (str(filter.name()) == name && filter.fields().count() > 0) {
      value = str(filter.fields().at(0)->name());
    }
  }
  return value;
}

std::string captured(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

class JobLogsTest : public ApiWorld {
 protected:
  // A supervisor that answers `code` with the stored log lists in turn, the last repeating.
  void start(int32_t code, const std::vector<TnLogList*>& replies) {
    std::string script;
    for (size_t i = 0; i < replies.size(); ++i) {
      script += std::to_string(code) + " message " +
                storedEnvelope("reply" + std::to_string(i), 1, replies[i]) + "\n";
    }
    supervisor_ = std::make_unique<SupervisorProcess>(on("127.0.0.1", 0, script));
    ASSERT_TRUE(supervisor_->started());
    configure("127.0.0.1", supervisor_->port());
  }
  // The commands the supervisor received.
  std::vector<TnCommand> received(size_t count) const {
    std::vector<TnCommand> commands;
    for (const auto& entry : supervisor_->waitForJournal(count)) {
      TnCommand command;
      EXPECT_EQ(
          command.fromBinary(entry.content.data(), static_cast<int64_t>(entry.content.size())),
          kReadOk);
      commands.push_back(command);
    }
    return commands;
  }

  std::unique_ptr<SupervisorProcess> supervisor_;
};

TEST_F(JobLogsTest, ChunksAdvanceByTheLongestLogOfEachPass) {
  start(TN_REQUEST_JOB_STDOUT,
        {logsOf({logOf(1, 0, std::string(10, 'a')), logOf(2, 0, std::string(kLogChunkBytes, 'b'))}),
         logsOf({logOf(1, 0, ""), logOf(2, 0, std::string(976000, 'c'))}),
         logsOf({logOf(1, 0, ""), logOf(2, 0, "")})});
  TnCommand command;
  command.jobIdList().append(new TnJobId(1));
  command.jobIdList().append(new TnJobId(2));
  TnLogList logs;
  logs.append(logOf(2, 0, "before:"));
  EXPECT_TRUE(jobStdout(command, logs));
  ASSERT_EQ(logs.count(), 2);
  EXPECT_EQ(logs.at(0)->data().length(), 7 + kLogChunkBytes + 976000);
  EXPECT_EQ(str(logs.at(1)->data()), std::string(10, 'a'));
  const auto sent = received(3);
  ASSERT_EQ(sent.size(), 3u);
  const char* positions[] = {"0", "1024000", "2000000"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(filterValue(sent[i], "pos"), positions[i]);
    EXPECT_EQ(filterValue(sent[i], "len"), "1024000");
  }
  // The filters stay in the caller's command: the same command is now sent once.
  EXPECT_EQ(filterValue(command, "pos"), "2000000");
  EXPECT_TRUE(jobStdout(command, logs));
  EXPECT_EQ(received(4).size(), 4u);
}

TEST_F(JobLogsTest, AGivenPositionStartsTheFetchAndALengthSendsOnce) {
  start(TN_REQUEST_JOB_STDERR,
        {logsOf({logOf(3, 1, std::string(kLogChunkBytes, 'e'))}), logsOf({logOf(3, 1, "")})});
  TnCommand command;
  command.filterList().append(new TnFilter(tn("pos"), tn("5000")));
  TnLogList logs;
  EXPECT_TRUE(jobStderr(command, logs));
  const auto sent = received(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(filterValue(sent[0], "pos"), "5000");
  EXPECT_EQ(filterValue(sent[0], "len"), "1024000");
  EXPECT_EQ(filterValue(sent[1], "pos"), "1029000");
  ASSERT_EQ(logs.count(), 1);
  EXPECT_EQ(logs.at(0)->subId(), 1);

  TnCommand once;
  once.filterList().append(new TnFilter(tn("len"), tn("10")));
  TnLogList more;
  EXPECT_TRUE(jobStderr(once, more));
  EXPECT_EQ(received(3).size(), 3u);
  EXPECT_EQ(once.filterList().count(), 1);
}

TEST_F(JobLogsTest, ASupervisorThatNeverStopsCannotHoldTheCaller) {
  start(TN_REQUEST_JOB_STDOUT, {logsOf({logOf(4, 0, "more")})});
  TnCommand command;
  TnLogList logs;
  const std::string out = captured([&] { EXPECT_FALSE(jobStdout(command, logs)); });
  EXPECT_NE(
      out.find("ERROR: log fetch stopped after " + std::to_string(kMaxLogPasses) + " passes\n"),
      std::string::npos);
  ASSERT_EQ(logs.count(), 1);
  EXPECT_EQ(logs.at(0)->data().length(), 4 * kMaxLogPasses);
  EXPECT_EQ(filterValue(command, "pos"), std::to_string(4 * kMaxLogPasses));
}

TEST_F(JobLogsTest, FailedPassesKeepWhatEarlierPassesBrought) {
  start(TN_REQUEST_JOB_STDOUT, {logsOf({logOf(5, 0, "first")}), nullptr});
  TnCommand command;
  TnLogList logs;
  EXPECT_EQ(captured([&] { EXPECT_FALSE(jobStdout(command, logs)); }),
            "ERROR: data returned blank\n");
  ASSERT_EQ(logs.count(), 1);
  EXPECT_EQ(str(logs.at(0)->data()), "first");
}

TEST_F(JobLogsTest, TheClientsOwnViewOfTheDatabaseIsReadWithoutAsking) {
  start(TN_REQUEST_JOB_STATUS_LOG, {logsOf({})});
  const std::string root = makeFolder("db");
  configure("127.0.0.1", supervisor_->port(), "client_logpath = " + root + "\n");
  makeJobFolders(tn(root), 12345);
  folder_.write("db/job/12000/12345/12345_0.sts", "queued\nrunning\n");
  folder_.write("db/job/12000/12345/12345_0.out", "0123456789");
  TnCommand command;
  command.jobIdList().append(new TnJobId(12345));
  TnLogList status;
  EXPECT_TRUE(jobStatusLog(command, status));
  ASSERT_EQ(status.count(), 1);
  EXPECT_EQ(str(status.at(0)->data()), "queued\nrunning\n");
  command.filterList().append(new TnFilter(tn("pos"), tn("4")));
  TnLogList out;
  EXPECT_TRUE(jobStdout(command, out));
  ASSERT_EQ(out.count(), 1);
  EXPECT_EQ(str(out.at(0)->data()), "456789");
  EXPECT_TRUE(supervisor_->journal().empty());

  // A job without a folder there is asked for.
  TnCommand other;
  other.jobIdList().append(new TnJobId(7));
  EXPECT_TRUE(jobStatusLog(other, status));
  EXPECT_EQ(supervisor_->waitForJournal(1).size(), 1u);
}

// Logs past what a text's fourfold growth once reached (512 MiB) and past 32-bit positions,
// read from sparse files: the first whole, the second up to the limit with the note of a
// truncated log; a log file that cannot be read fails the call, by job id or by work id.
TEST_F(JobLogsTest, LargeLogsAreReadOrCutWithANoteAndUnreadableOnesFail) {
  start(TN_REQUEST_JOB_STDOUT, {logsOf({})});
  const std::string root = makeFolder("db");
  configure("127.0.0.1", supervisor_->port(), "client_logpath = " + root + "\n");
  makeJobFolders(tn(root), 12345);
  const std::string job = "db/job/12000/12345/";
  const auto sparse = [&](const std::string& name, int64_t size) {
    std::filesystem::resize_file(folder_.write(job + name, ""), static_cast<uintmax_t>(size));
  };
  const int64_t pastGrowthLimit = (int64_t{512} << 20) + 4096;
  sparse("12345_0.out", pastGrowthLimit);
  sparse("12345_1.out", (int64_t{2} << 30) + 10);
  makeFolder(job + "12345_2.out");

  TnCommand whole;
  whole.jobIdList().append(new TnJobId(12345, 0));
  {
    TnLogList logs;
    EXPECT_TRUE(jobStdout(whole, logs));
    ASSERT_EQ(logs.count(), 1);
    EXPECT_EQ(logs.at(0)->data().length(), pastGrowthLimit);
  }

  TnCommand tail;
  tail.jobIdList().append(new TnJobId(12345, 1));
  tail.filterList().append(new TnFilter(tn("pos"), tn(std::to_string(INT32_MAX - 5))));
  TnLogList cut;
  EXPECT_TRUE(jobStdout(tail, cut));
  ASSERT_EQ(cut.count(), 1);
  EXPECT_EQ(str(cut.at(0)->data()),
            std::string(5, '\0') +
                "\nlog file too large >5 bytes and has been truncated. please refer to job log "
                "directory located on the supervisor for the entire file.\n");

  TnCommand unreadable;
  unreadable.jobIdList().append(new TnJobId(12345, 2));
  TnLogList none;
  const std::string unreadLine =
      "ERROR: unable to read log file " + folder_.at(job + "12345_2.out") + "\n";
  EXPECT_EQ(captured([&] { EXPECT_FALSE(jobStdout(unreadable, none)); }), unreadLine);
  // The same file asked for by a work id of subjob 2 fails alike; the job id of a subjob
  // without a file shows the database and reads as empty.
  mapFileAppend(tn(root), 12345, 2, 1, "frame_2");
  TnCommand byWork;
  byWork.workIdList().append(new TnWorkId(12345, "frame_2"));
  byWork.jobIdList().append(new TnJobId(12345, 3));
  EXPECT_EQ(captured([&] { EXPECT_FALSE(jobStdout(byWork, none)); }), unreadLine);
  EXPECT_TRUE(supervisor_->journal().empty());
}

TEST_F(JobLogsTest, LocalReadersStopAtTheEndOrAtANulByte) {
  const std::string root = makeFolder("worker");
  writeConfig("worker_logpath = " + root + "\n");
  makeJobFolders(tn(root), 8);
  folder_.write("worker/job/0/8/8_2.err",
                std::string("ab\xff\x80", 4) + std::string(1, '\0') + "cd");
  folder_.write("worker/job/0/8/8_2.out", "hello");
  const struct {
    int32_t offset;
    int32_t reached;
    std::string text;
  } cases[] = {{0, 4, "ab\xff\x80"}, {2, 4, "\xff\x80"}, {5, 7, "cd"},
               {7, 7, ""},           {100, 100, ""},     {-3, 4, "ab\xff\x80"}};
  for (const auto& c : cases) {
    TnString text(tn("old"));
    EXPECT_EQ(readLocalStderrFrom(8, 2, c.offset, text), c.reached) << c.offset;
    EXPECT_EQ(str(text), c.text) << c.offset;
  }
  TnString text(tn("old"));
  EXPECT_EQ(readLocalStdoutFrom(8, 2, 1, text), 5);
  EXPECT_EQ(str(text), "ello");
  EXPECT_EQ(readLocalStderrFrom(8, 3, 0, text), -1);
  EXPECT_EQ(text.length(), 0);
  // The database is shared: a log file planted as a link is not read.
  const std::string secret = folder_.write("secret", "secret");
  std::filesystem::create_symlink(secret, folder_.at("worker/job/0/8/8_3.out"));
  EXPECT_EQ(readLocalStdoutFrom(8, 3, 0, text), -1);
  writeConfig("");
  EXPECT_EQ(readLocalStdoutFrom(8, 2, 0, text), -1);
}

}  // namespace

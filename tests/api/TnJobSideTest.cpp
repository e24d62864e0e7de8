// The job-side runtime against the test local worker: a whole job life, a worker that dies mid
// job, a shutdown order, retries with their waits taken over by the sleep seam, development mode
// from a pack file, and path translation for the current assignment.
#include "api/TnJobSide.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/TnPathTranslation.h"
#include "core/TnFileForms.h"
#include "model/job/TnJobId.h"
#include "platform/PlatformExit.h"
#include "support/TnApiWorld.h"
#include "support/TnFormTesting.h"
#include "support/TnJournalRecords.h"
#include "support/TnWorkerProcess.h"

namespace {

// Thrown by the exit handler that SetUp installs, so a call that would end the process unwinds
// into the test's catch block instead, carrying the status it was given.
struct ProcessExit {
  int status;
};

class JobSideTest : public ApiWorld {
 protected:
  // Each test starts with no job-side state and with TNJOBID and TNSUBID unset, so it holds no
  // assignment until startHolding or setJob gives it one. The exit handler is installed last and
  // turns every process exit into a thrown ProcessExit.
  void SetUp() override {
    ApiWorld::SetUp();
    resetJobSideForTest();
    unsetenv("TNJOBID");
    unsetenv("TNSUBID");
    setPlatformExitHandlerForTest([](int status) { throw ProcessExit{status}; });
  }
  void TearDown() override {
    // The throwing handler is removed before the state is reset, the reverse of SetUp's order.
    setPlatformExitHandlerForTest(nullptr);
    resetJobSideForTest();
    ApiWorld::TearDown();
  }

  // Job 42, subjob 3, with an agenda of the named items.
  static TnAssignment assignmentOf(const std::vector<std::string>& items) {
    TnAssignment assignment;
    assignment.job().setId(42);
    assignment.subjob().setId(3);
    for (const std::string& name : items) {
      auto* work = new TnWork();
      work->setName(tn(name));
      work->setStatus(TnStatus(TN_STATUS_PENDING));
      assignment.job().agenda().append(work);
    }
    return assignment;
  }

  // The worker stands for both peers: the local worker and the supervisor's secondary port, the
  // latter named by the supervisor host setting.
  void aimAt(int port) const {
    // Both settings get the same port, so the worker's traffic and the supervisor's both reach the
    // one test process; port 5000, for example, gives "worker_port = 5000\nsupervisor_sub_port =
    // 5000\n".
    setSupervisorHost("127.0.0.1");
    configure("", port,
              "worker_port = " + std::to_string(port) +
                  "\nsupervisor_sub_port = " + std::to_string(port) + "\n");
  }

  // Starts a worker for job 42.3 with the script, configured as both peers, and takes the
  // assignment from it.
  std::unique_ptr<WorkerProcess> startAndAssign(const std::vector<std::string>& items,
                                                const std::string& script = "") {
    return startHolding(assignmentOf(items), script);
  }
  std::unique_ptr<WorkerProcess> startHolding(const TnAssignment& assignment,
                                              const std::string& script = "") {
    // A worker that failed to start gives null, which the tests stop on with ASSERT_TRUE. The
    // peers are configured and TNJOBID and TNSUBID set before initAssign, because initAssign sends
    // the assignment request for 42.3 at once, seen as journal tag 100.
    WorkerProcess::Options options;
    options.script = script;
    auto worker = std::make_unique<WorkerProcess>(assignment, options);
    if (!worker->started()) return nullptr;
    aimAt(worker->port());
    setenv("TNJOBID", "42", 1);
    setenv("TNSUBID", "3", 1);
    initAssign();
    return worker;
  }

  SavedEnvironment jobEnvironment_{{"TNSUBID"}};
};

TEST_F(JobSideTest, AWholeJobLife) {
  auto worker = startAndAssign({"f1", "f2"});
  ASSERT_TRUE(worker);
  ASSERT_NE(currentAssignment(), nullptr);
  EXPECT_EQ(assignmentJobId(), 42);
  EXPECT_EQ(assignmentSubId(), 3);
  ASSERT_NE(jobObj(), nullptr);
  EXPECT_EQ(jobObj()->agenda().count(), 2);

  testing::internal::CaptureStdout();
  std::vector<std::string> worked;
  // The bound of five rounds stops a worker that never ends the agenda. With two items, rounds 0
  // and 1 get running items and round 2 gets a complete or pending one, which breaks the loop.
  for (int round = 0; round < 5; ++round) {
    TnWork work;
    ASSERT_TRUE(requestWork(work));
    if (work.status().isComplete() || work.status().isPending()) break;
    EXPECT_TRUE(work.status().isRunning());
    worked.push_back(str(work.name()));
    work.setStatus(TnStatus(TN_STATUS_COMPLETE));
    ASSERT_TRUE(reportWork(work));
  }
  EXPECT_TRUE(reportJob(TnStatus(TN_STATUS_COMPLETE)));
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(worked, (std::vector<std::string>{"f1", "f2"}));
  for (const char* line :
       {"requesting work for: 42.3\n", "got work: 42:f1 - running\n",
        "reporting status on work for: 42.3 f1 - complete\n",
        "complete notification - job done: 42\n", "received confirmation from worker.\n"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  }

  // Nine entries: tag 100 is the assignment request, then each item costs a 600 request, a 602
  // echo and a 602 report. A last 600 finds no more work, and 206 is the job report.
  const auto entries = worker->waitForJournal(9);
  ASSERT_EQ(tagsOf(entries), (std::vector<int>{100, 600, 602, 602, 600, 602, 602, 600, 206}));
  const TnJobId asked = decoded<TnJobId>(entries[0]);
  EXPECT_EQ(asked.id(), 42);
  EXPECT_EQ(asked.subId(), 3);
  // The echo raises the received sequence number by 3, the report by 3 more.
  const TnWork echo = decoded<TnWork>(entries[2]);
  const TnWork report = decoded<TnWork>(entries[3]);
  EXPECT_EQ(str(echo.name()), "f1");
  EXPECT_EQ(echo.seq(), 3);
  EXPECT_TRUE(echo.status().isRunning());
  EXPECT_EQ(report.seq(), 6);
  EXPECT_TRUE(report.status().isComplete());
  EXPECT_EQ(report.pid(), 42);
  EXPECT_EQ(report.subId(), 3);
  EXPECT_GT(report.host().length(), 0);
  const TnSubjob done = decoded<TnSubjob>(entries[8]);
  EXPECT_EQ(done.pid(), 42);
  EXPECT_EQ(done.id(), 3);
  EXPECT_TRUE(done.status().isComplete());
  // The sequence is kept under the key "pid:name"; f2's last report carried 6.
  EXPECT_EQ(reportedWorkSequence("42:f2"), 6);
  // Nothing was retried, so the sleep seam was never called.
  EXPECT_TRUE(sleeps_.empty());
}

// An item reported without pid and sub_id takes the assignment's; a first report carries 3,
// the next 6.
TEST_F(JobSideTest, ReportsFillInTheItemAndCountItsSequence) {
  auto worker = startAndAssign({});
  ASSERT_TRUE(worker);
  TnWork work;
  work.setName("extra");
  work.setStatus(TnStatus(TN_STATUS_FAILED));
  ASSERT_TRUE(reportWork(work));
  EXPECT_EQ(work.pid(), 42);
  EXPECT_EQ(work.subId(), 3);
  EXPECT_EQ(work.seq(), 3);
  // Sequences are counted per pid and name. 7:extra is a new key, so its first report carries 3
  // again, while going back to 42:extra gives that key's second report, 6.
  work.setPid(7).setSubId(8);
  ASSERT_TRUE(reportWork(work));
  EXPECT_EQ(work.pid(), 7);
  EXPECT_EQ(work.seq(), 3);
  ASSERT_TRUE(reportWork(work.setPid(42).setSubId(3)));
  EXPECT_EQ(work.seq(), 6);
}

// The worker hands out items with the sequence numbers they hold, which may be any 32-bit value:
// the echo and the report count on from them, wrapping around past the top of the range.
TEST_F(JobSideTest, SequenceNumbersAtTheTopOfTheRangeWrapAround) {
  TnAssignment assignment = assignmentOf({"top", "below"});
  // Worked: the top item's echo is INT32_MAX + 3, which wraps to INT32_MIN + 2, and its report to
  // INT32_MIN + 5. The second item's echo is INT32_MAX - 3 + 3 = INT32_MAX, and its report wraps
  // to INT32_MIN + 2.
  assignment.job().agenda().at(0)->setSeq(INT32_MAX);
  assignment.job().agenda().at(1)->setSeq(INT32_MAX - 3);
  auto worker = startHolding(assignment);
  ASSERT_TRUE(worker);
  testing::internal::CaptureStdout();
  for (int round = 0; round < 2; ++round) {
    TnWork work;
    ASSERT_TRUE(requestWork(work));
    work.setStatus(TnStatus(TN_STATUS_COMPLETE));
    ASSERT_TRUE(reportWork(work));
  }
  testing::internal::GetCapturedStdout();
  const auto entries = worker->waitForJournal(7);
  ASSERT_EQ(tagsOf(entries), (std::vector<int>{100, 600, 602, 602, 600, 602, 602}));
  const std::vector<int32_t> sent = {
      decoded<TnWork>(entries[2]).seq(), decoded<TnWork>(entries[3]).seq(),
      decoded<TnWork>(entries[5]).seq(), decoded<TnWork>(entries[6]).seq()};
  EXPECT_EQ(sent, (std::vector<int32_t>{INT32_MIN + 2, INT32_MIN + 5, INT32_MAX, INT32_MIN + 2}));
}

TEST_F(JobSideTest, GeneralProblemsAreSentAgainAfterTheirWaits) {
  // Each script line names a tag and an action. Replying 4 once or twice before serving makes the
  // assignment request, the work request, the echo and the job report each go again.
  auto worker =
      startAndAssign({"f1"},
                     "100 reply 4\n100 reply 4\n100 serve\n600 reply 4\n600 serve\n602 reply 4\n"
                     "602 serve\n206 reply 4\n206 serve\n");
  ASSERT_TRUE(worker);
  ASSERT_NE(currentAssignment(), nullptr);
  // Each try draws its wait before it goes: two tries of the work request, two of the echo.
  const int workWait = nextDraw() % 120 + 1 + 60;
  static_cast<void>(nextDraw());
  // Echo waits range from 11 to 30 s.
  const int echoWait = nextDraw() % 20 + 1 + 10;
  static_cast<void>(nextDraw());
  // Job-report waits range from 1 to 5 s.
  const int reportWait = nextDraw() % 5 + 1;
  testing::internal::CaptureStdout();
  TnWork work;
  ASSERT_TRUE(requestWork(work));
  ASSERT_TRUE(reportJob(TnStatus(TN_STATUS_COMPLETE)));
  const std::string output = testing::internal::GetCapturedStdout();
  // The two 120000 ms waits come first, from the two resends of the assignment request during
  // startAndAssign; they are fixed and not drawn.
  EXPECT_EQ(sleeps_, (std::vector<int64_t>{120000, 120000, workWait * 1000, echoWait * 1000,
                                           reportWait * 1000}));
  for (const char* line : {"WARNING: work request resent (supervisor down?): 0 tries.\n",
                           "WARNING: work status resent (supervisor down?): 0 tries.\n",
                           "worker reports a general problem... will retry again.\n",
                           "received confirmation from worker.\n"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  }
}

TEST_F(JobSideTest, AShutdownOrderEndsTheProcess) {
  // Reply 203 to the job report is the shutdown order. The thrown ProcessExit skips ADD_FAILURE,
  // so reaching that line means reportJob returned.
  auto worker = startAndAssign({}, "206 reply 203\n");
  ASSERT_TRUE(worker);
  testing::internal::CaptureStdout();
  try {
    static_cast<void>(reportJob(TnStatus(TN_STATUS_COMPLETE)));
    ADD_FAILURE() << "the process was not ended";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "received order to shutdown.\n");
}

// Every try of the report finds nobody; the waits double from the drawn start until they pass
// 600 s, and after 64 tries the process ends.
TEST_F(JobSideTest, AWorkerThatDiesMidJob) {
  auto worker = startAndAssign({"f1", "f2"});
  ASSERT_TRUE(worker);
  TnWork work;
  ASSERT_TRUE(requestWork(work));
  worker->stop();
  static_cast<void>(nextDraw());  // the work request's wait, drawn before it went
  std::vector<int64_t> expected;
  // The first wait is 1 to 5 s and doubles while it stays under 600 s, then holds. A start of 3,
  // for example, runs 3, 6, ..., 384, 768 and then 768 for every remaining try, up to 64 entries.
  for (int wait = nextDraw() % 5 + 1; expected.size() < 64; wait = wait < 600 ? wait * 2 : wait) {
    expected.push_back(int64_t{wait} * 1000);
  }
  testing::internal::CaptureStdout();
  try {
    static_cast<void>(reportJob(TnStatus(TN_STATUS_FAILED)));
    ADD_FAILURE() << "the process was not ended";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("the worker seems dead...  I'm exiting now. \n"), std::string::npos);
  EXPECT_EQ(sleeps_, expected);
}

TEST_F(JobSideTest, UnusableWorkRepliesEndTheLoop) {
  // One case per unusable reply: the script, the notice it must print and the value requestWork
  // must return.
  struct Case {
    const char* script;
    const char* notice;
    bool result;
    bool echoed;
  } cases[] = {
      {"600 reply 1\n", "ERROR: work request malformed\n", false, false},
      {"600 echo 1\n", "ERROR: worker returned incorrect data\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // SetUp runs once for the whole loop, so each case clears the state left by the one before it.
    resetJobSideForTest();
    auto worker = startAndAssign({"f1"}, c.script);
    ASSERT_TRUE(worker);
    testing::internal::CaptureStdout();
    TnWork work;
    // The item starts as running, to show that requestWork itself sets it to complete on both
    // failures.
    work.setStatus(TnStatus(TN_STATUS_RUNNING));
    EXPECT_EQ(requestWork(work), c.result);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(c.notice), std::string::npos) << output;
    EXPECT_TRUE(work.status().isComplete());
  }
}

TEST_F(JobSideTest, APendingItemIsAPreemptOrderAndIsNotEchoed) {
  TnMessage preempt(1);
  auto* item = new TnWork();
  item->setName("f1").setPid(42).setStatus(TnStatus(TN_STATUS_PENDING));
  preempt.setContent(item);
  // The worker answers the work request with this stored preempt message, which holds a pending
  // copy of the item.
  const std::string stored = storedEnvelope("preempt", 1, new TnWork(*item));
  auto worker = startAndAssign({"f1"}, "600 message " + stored + "\n");
  ASSERT_TRUE(worker);
  testing::internal::CaptureStdout();
  TnWork work;
  ASSERT_TRUE(requestWork(work));
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(work.status().isPending());
  EXPECT_NE(output.find("preempt order received - job should exit: 42\n"), std::string::npos);
  // Only 100 and 600 reach the journal: no 602 echo follows a pending item.
  EXPECT_EQ(tagsOf(worker->waitForJournal(2)), (std::vector<int>{100, 600}));
}

TEST_F(JobSideTest, WithoutAnAssignmentNothingIsReported) {
  testing::internal::CaptureStdout();
  // SetUp has left TNJOBID unset and initAssign is never called, so the lookups give 0 and null,
  // and the report and the translation both fail.
  EXPECT_EQ(assignmentJobId(), 0);
  EXPECT_EQ(assignmentSubjob(), nullptr);
  EXPECT_FALSE(reportJob(TnStatus(TN_STATUS_COMPLETE)));
  EXPECT_EQ(str(translateJobPath("/proj/a", 1)), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: couldn't obtain assignment\nERROR: couldn't obtain assignment\n"
            "unable to report job...  assignment not available.\n");
}

// The worker answers the assignment request with something else: no assignment afterwards.
TEST_F(JobSideTest, AnAnswerWithoutAnAssignmentLeavesNone) {
  auto worker = startAndAssign({}, "100 echo 1\n");
  ASSERT_TRUE(worker);
  EXPECT_EQ(currentAssignment(), nullptr);
}

// No socket is opened: a supervisor listening at every configured port hears nothing.
TEST_F(JobSideTest, DevelopmentModeServesThePackFilesAgenda) {
  // The supervisor replies 1 to any tag. Aimed at by aimAt, it would record anything sent, and the
  // final check waits 300 for one entry and expects none.
  SupervisorProcess trap(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(trap.started());
  aimAt(trap.port());
  TnJob job = assignmentOf({"a", "b", "c"}).job();
  job.setId(99);
  const std::string file = folder_.at("job.pack");
  // The pack file holds job 99 with three pending items.
  ASSERT_GT(toBinaryFile(job, tn(file)), 0);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  setJob(tn(file));
  std::vector<int32_t> statuses;
  // Three requests give the three items as running. The fourth finds the agenda used up and gives
  // complete, and its report prints an empty name.
  for (int i = 0; i < 4; ++i) {
    TnWork work;
    EXPECT_TRUE(requestWork(work));
    statuses.push_back(work.status().value());
    EXPECT_TRUE(reportWork(work));
  }
  EXPECT_TRUE(reportJob(TnStatus(TN_STATUS_COMPLETE)));
  const std::string output = testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(statuses, (std::vector<int32_t>{TN_STATUS_RUNNING, TN_STATUS_RUNNING, TN_STATUS_RUNNING,
                                            TN_STATUS_COMPLETE}));
  // The same lines go to stdout and stderr; only the loading line is printed to stdout alone.
  const std::string both =
      "dev - requesting work.\ngot work: a\n"
      "dev - reporting status on work: a - running\n"
      "WARNING: work not set to complete.  Is this ok?\n"
      "dev - requesting work.\ngot work: b\n"
      "dev - reporting status on work: b - running\n"
      "WARNING: work not set to complete.  Is this ok?\n"
      "dev - requesting work.\ngot work: c\n"
      "dev - reporting status on work: c - running\n"
      "WARNING: work not set to complete.  Is this ok?\n"
      "dev - requesting work.\ndev - complete notification - job done.\n"
      "dev - reporting status on work:  - complete\n"
      "dev - reporting status on job: complete\n";
  EXPECT_EQ(output, "loading development environment. using file: " + file + "\n" + both);
  EXPECT_EQ(errors, both);
  ASSERT_NE(jobObj(), nullptr);
  // The job shows id 0, not the file's 99. Its agenda still counts three to do, with the first
  // item pending, so the reports have left the loaded agenda unchanged.
  EXPECT_EQ(jobObj()->id(), 0);
  EXPECT_EQ(jobObj()->todo(), 3);
  EXPECT_TRUE(jobObj()->agenda().at(0)->status().isPending());
  EXPECT_EQ(assignmentSubjob()->pid(), 0);
  EXPECT_TRUE(trap.waitForJournal(1, 300).empty());
}

TEST_F(JobSideTest, AnUnreadablePackFileLeavesAnEmptyAgenda) {
  testing::internal::CaptureStdout();
  setJob(tn(folder_.at("missing.pack")));
  TnWork work;
  // A missing file is not an error: the request succeeds and gives a complete item, meaning no
  // work.
  EXPECT_TRUE(requestWork(work));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(work.status().isComplete());
}

// Inside a job the local map is the assignment's; the job's own map is the one it was submitted
// with.
TEST_F(JobSideTest, PathsTranslateBetweenTheAssignmentsAndTheJobsMaps) {
  writeConfig("client_path_map = {[logical]\nassets = /client/assets\n}\n");
  TnPathmap farm;
  farm.parse("[logical]\nassets = /farm/assets\n");
  // Direction 1 maps from the local client map to the given map, here from tn.conf's /client to
  // the farm's /farm.
  EXPECT_EQ(str(translateClientPath("/client/assets/a", farm, 1)), "/farm/assets/a");

  auto* assignment = new TnAssignment();
  assignment->pathmap().parse("[logical]\nassets = /worker/assets\n");
  assignment->job().pathMap().parse("[logical]\nassets = /studio/assets\n");
  setAssignment(assignment);
  // With an assignment, its pathmap is the local side. Direction 1 maps that local side onto the
  // job's submitted map, and 0 maps back.
  EXPECT_EQ(str(translateJobPath("/worker/assets/a", 1)), "/studio/assets/a");
  EXPECT_EQ(str(translateJobPath("/studio/assets/a", 0)), "/worker/assets/a");
  // The client translation now uses the assignment's map as its local side instead of tn.conf's
  // client_path_map.
  EXPECT_EQ(str(translateClientPath("/worker/assets/a", farm, 1)), "/farm/assets/a");
  EXPECT_EQ(str(translateClientPath("/farm/assets/a", farm, 0)), "/worker/assets/a");
}

}  // namespace

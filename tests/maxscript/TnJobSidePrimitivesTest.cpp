// The job side as a script drives it through the stand-in host: development mode from a pack
// file (no socket opened, every notice on its streams), a whole job life against the test local
// worker, the primitives' arguments of the wrong kind, and the ends of the host process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TnFileForms.h"
#include "model/job/TnAssignment.h"
#include "model/job/TnJobId.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnWork.h"
#include "tests/maxscript/ScriptProgram.h"
#include "tests/support/TnJournalRecords.h"
#include "tests/support/TnSavedEnvironment.h"
#include "tests/support/TnTempFolder.h"
#include "tests/support/TnWorkerProcess.h"

namespace {

// Job 42, subjob 3, whose agenda holds the named items, pending.
TnAssignment assignmentOf(const std::vector<std::string>& items) {
  TnAssignment assignment;
  assignment.job().setId(42);
  assignment.job().setName(TnString("shot"));
  assignment.subjob().setId(3);
  for (const std::string& name : items) {
    auto* work = new TnWork();
    work->setName(TnString(name.c_str()));
    work->setStatus(TnStatus(TN_STATUS_PENDING));
    assignment.job().agenda().append(work);
  }
  return assignment;
}

// A script of the job side run through the host program, with the test local worker standing
// for both the local worker and the supervisor's secondary port, and the job's ids in the
// environment as a worker sets them.
class JobSidePrimitivesTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TN_CONFIG_FOLDER", folder_.path().c_str(), 1);
    setenv("TMPDIR", folder_.path().c_str(), 1);
    setenv("TNJOBID", "42", 1);
    setenv("TNSUBID", "3", 1);
    unsetenv("TN_SUPERVISOR");
  }

  // Starts the worker holding the assignment and aims the configuration at it.
  bool startWorker(const TnAssignment& assignment, const std::string& script = "") {
    WorkerProcess::Options options;
    options.script = script;
    worker_ = std::make_unique<WorkerProcess>(assignment, options);
    if (!worker_->started()) return false;
    const std::string port = std::to_string(worker_->port());
    folder_.write("tn.conf", "tn_supervisor = 127.0.0.1\nsupervisor_port = " + port +
                                 "\nsupervisor_sub_port = " + port + "\nworker_port = " + port +
                                 "\n");
    return true;
  }

  // The run of the script's lines; its output without the line naming the build.
  ProgramRun run(const std::string& lines) const {
    ProgramRun run = runProgram(
        {std::string(TN_PLUGIN_FOLDER) + "/tn2009.so", folder_.write("job.script", lines)},
        folder_);
    run.out.erase(0, run.out.find('\n') + 1);
    return run;
  }

  SavedEnvironment environment_{
      {"TN_CONFIG_FOLDER", "TMPDIR", "TNJOBID", "TNSUBID", "TN_SUPERVISOR"}};
  TempFolder folder_;
  std::unique_ptr<WorkerProcess> worker_;
};

TEST_F(JobSidePrimitivesTest, DevelopmentModeServesThePackFileWithoutTheNetwork) {
  // A worker is configured, so that anything sent would show in its journal.
  ASSERT_TRUE(startWorker(assignmentOf({})));
  const std::string pack = folder_.at("job.pack");
  ASSERT_GT(toBinaryFile(assignmentOf({"a", "b", "c"}).job(), TnString(pack.c_str())), 0);
  const ProgramRun dev = run("_tn_setjob \"" + pack +
                             "\"\n"
                             "tnrequestwork\n"
                             "tnrequestwork 1\n"
                             "tnrequestwork\n"
                             "tnrequestwork\n"
                             "tnreportwork #(\"Hash\", \"name\", \"a\", \"status\", \"complete\")\n"
                             "tnreportwork #(\"Hash\", \"name\", \"b\", \"status\", \"running\")\n"
                             "tnreportwork \"a\"\n"
                             "tnreportjob \"complete\"\n"
                             "tnreportjob \"Complete\"\n"
                             "tnreportjob 16\n");
  EXPECT_EQ(dev.exitStatus, 0);
  const std::string rest =
      "\"pid\", -1, \"id\", -1, \"subid\", -1, \"status\", \"running\", \"host\", \"\", "
      "\"data\", \"\", \"package\", undefined, \"resultpackage\", undefined)\n";
  EXPECT_EQ(dev.out,
            "_tn_setjob \"" + pack + "\"\n" +
                "loading development environment. using file: " + pack + "\n" +
                "undefined\n"
                "tnrequestwork\n"
                "dev - requesting work.\n"
                "got work: a\n"
                "#(\"Hash\", \"name\", \"a\", " +
                rest +
                "tnrequestwork 1\n"
                "dev - requesting work.\n"
                "got work: b\n"
                "#(\"Hash\", \"name\", \"b\", " +
                rest +
                "tnrequestwork\n"
                "dev - requesting work.\n"
                "got work: c\n"
                "#(\"Hash\", \"name\", \"c\", " +
                rest +
                "tnrequestwork\n"
                "dev - requesting work.\n"
                "dev - complete notification - job done.\n"
                "#(\"Hash\", \"name\", \"\", \"pid\", -1, \"id\", -1, \"subid\", -1, \"status\", "
                "\"complete\", \"host\", \"\", \"data\", \"\", \"package\", undefined, "
                "\"resultpackage\", undefined)\n"
                "tnreportwork #(\"Hash\", \"name\", \"a\", \"status\", \"complete\")\n"
                "dev - reporting status on work: a - complete\n"
                "undefined\n"
                "tnreportwork #(\"Hash\", \"name\", \"b\", \"status\", \"running\")\n"
                "dev - reporting status on work: b - running\n"
                "WARNING: work not set to complete.  Is this ok?\n"
                "undefined\n"
                "tnreportwork \"a\"\n"
                "undefined\n"
                "tnreportjob \"complete\"\n"
                "dev - reporting status on job: complete\n"
                "undefined\n"
                "tnreportjob \"Complete\"\n"
                "dev - reporting status on job: none\n"
                "undefined\n"
                "tnreportjob 16\n"
                "undefined\n");
  EXPECT_EQ(dev.err,
            "dev - requesting work.\ngot work: a\n"
            "dev - requesting work.\ngot work: b\n"
            "dev - requesting work.\ngot work: c\n"
            "dev - requesting work.\ndev - complete notification - job done.\n"
            "dev - reporting status on work: a - complete\n"
            "dev - reporting status on work: b - running\n"
            "WARNING: work not set to complete.  Is this ok?\n"
            "dev - reporting status on job: complete\n"
            "dev - reporting status on job: none\n");
  EXPECT_TRUE(worker_->journal().empty());
}

TEST_F(JobSidePrimitivesTest, WithoutAnAssignmentOrAPackFile) {
  // No assignment: the runtime says so and the script gets `undefined`. A file name of the wrong
  // kind is the empty name, whose job has no work.
  const ProgramRun none = run("tnjobobj 1\n_tn_setjob 5\ntnrequestwork\n");
  EXPECT_EQ(none.exitStatus, 0);
  EXPECT_EQ(none.out,
            "tnjobobj 1\n"
            "ERROR: couldn't obtain assignment\n"
            "undefined\n"
            "_tn_setjob 5\n"
            "loading development environment. using file: \n"
            "undefined\n"
            "tnrequestwork\n"
            "dev - requesting work.\n"
            "dev - complete notification - job done.\n"
            "#(\"Hash\", \"name\", \"\", \"pid\", -1, \"id\", -1, \"subid\", -1, \"status\", "
            "\"complete\", \"host\", \"\", \"data\", \"\", \"package\", undefined, "
            "\"resultpackage\", undefined)\n");
}

TEST_F(JobSidePrimitivesTest, AWholeJobLifeAgainstTheLocalWorker) {
  ASSERT_TRUE(startWorker(assignmentOf({"f1", "f2"})));
  const ProgramRun life =
      run("_tn_initassign 1\n"
          "tnrequestwork\n"
          "tnreportwork #(\"Hash\", \"name\", \"f1\", \"status\", \"complete\")\n"
          "tnrequestwork\n"
          "tnreportwork #(\"Hash\", \"name\", \"f2\", \"pid\", \"x\", \"status\", \"failed\")\n"
          "tnrequestwork\n"
          "tnreportjob 16\n"
          "tnreportjob \"complete\"\n"
          "tnjobobj\n");
  EXPECT_EQ(life.exitStatus, 0);
  const std::string out = life.out.substr(0, life.out.rfind("tnjobobj\n"));
  const std::string job = life.out.substr(out.size());
  const std::string worked =
      "\"subid\", 3, \"status\", \"running\", \"host\", \"\", \"data\", "
      "\"\", \"package\", undefined, \"resultpackage\", undefined)\n";
  EXPECT_EQ(out,
            "_tn_initassign 1\n"
            "getting job details for: 42.3\n"
            "undefined\n"
            "tnrequestwork\n"
            "requesting work for: 42.3\n"
            "got work: 42:f1 - running\n"
            "#(\"Hash\", \"name\", \"f1\", \"pid\", 42, \"id\", -1, " +
                worked +
                "tnreportwork #(\"Hash\", \"name\", \"f1\", \"status\", \"complete\")\n"
                "reporting status on work for: 42.3 f1 - complete\n"
                "undefined\n"
                "tnrequestwork\n"
                "requesting work for: 42.3\n"
                "got work: 42:f2 - running\n"
                "#(\"Hash\", \"name\", \"f2\", \"pid\", 42, \"id\", -1, " +
                worked +
                "tnreportwork #(\"Hash\", \"name\", \"f2\", \"pid\", \"x\", \"status\", "
                "\"failed\")\n"
                "reporting status on work for: 42.3 f2 - failed\n"
                "undefined\n"
                "tnrequestwork\n"
                "requesting work for: 42.3\n"
                "complete notification - job done: 42\n"
                "#(\"Hash\", \"name\", \"\", \"pid\", 42, \"id\", -1, \"subid\", 3, \"status\", "
                "\"complete\", \"host\", \"\", \"data\", \"\", \"package\", undefined, "
                "\"resultpackage\", undefined)\n"
                "tnreportjob 16\n"
                "undefined\n"
                "tnreportjob \"complete\"\n"
                "received confirmation from worker.\n"
                "undefined\n");
  EXPECT_EQ(job.rfind("tnjobobj\n#(\"Hash\", \"id\", 42, ", 0), 0u) << job;
  EXPECT_NE(job.find("\"name\", \"shot\""), std::string::npos) << job;
  EXPECT_NE(job.find("\"agenda\", #(\"Array\", #(\"Hash\", \"name\", \"f1\""), std::string::npos);

  // The assignment asked for, each item echoed and reported, and one job report: the Integer
  // status reported nothing.
  const auto entries = worker_->waitForJournal(9);
  ASSERT_EQ(tagsOf(entries), (std::vector<int>{100, 600, 602, 602, 600, 602, 602, 600, 206}));
  const TnJobId asked = decoded<TnJobId>(entries[0]);
  EXPECT_EQ(asked.id(), 42);
  EXPECT_EQ(asked.subId(), 3);
  for (const int at : {3, 6}) {
    // The script's Hash array carried no pid (or one of the wrong kind) and no sub_id: the
    // runtime fills them in from the assignment, after the echo's sequence number.
    const TnWork report = decoded<TnWork>(entries[static_cast<size_t>(at)]);
    EXPECT_EQ(report.pid(), 42);
    EXPECT_EQ(report.subId(), 3);
    EXPECT_EQ(report.seq(), 6);
  }
  EXPECT_TRUE(decoded<TnWork>(entries[3]).status().isComplete());
  EXPECT_STREQ(decoded<TnWork>(entries[6]).status().name().cStr(), "failed");
  const TnSubjob report = decoded<TnSubjob>(entries[8]);
  EXPECT_TRUE(report.status().isComplete());
  EXPECT_EQ(report.pid(), 42);
  EXPECT_EQ(report.id(), 3);
}

// A work item is the job's once it is handed out, however large its package: past what the answer
// that brought it allows (2,000,000 settings would make 4,000,000 Strings), the script still gets
// what names the item and tells its state, and a warning on both streams says what is left out.
TEST_F(JobSidePrimitivesTest, AWorkItemPastItsAllowanceIsGivenWithoutItsPackages) {
  TnAssignment assignment = assignmentOf({"big"});
  std::string package = "(=";
  for (int i = 0; i < 2000000; ++i) package += "(k=v)";
  assignment.job().agenda().at(0)->setData(TnString((package + ")").c_str()));
  ASSERT_TRUE(startWorker(assignment));
  const ProgramRun fetched = run("_tn_initassign\ntnrequestwork\n");
  EXPECT_EQ(fetched.exitStatus, 0);
  const std::string warning =
      "WARNING: the work item big is given without its data and packages: they would take more "
      "memory than the answer that brought them allows.\n";
  EXPECT_EQ(fetched.out,
            "_tn_initassign\n"
            "getting job details for: 42.3\n"
            "undefined\n"
            "tnrequestwork\n"
            "requesting work for: 42.3\n"
            "got work: 42:big - running\n" +
                warning +
                "#(\"Hash\", \"name\", \"big\", \"pid\", 42, \"id\", -1, \"subid\", 3, \"status\", "
                "\"running\", \"host\", \"\")\n");
  EXPECT_NE(fetched.err.find(warning), std::string::npos) << fetched.err;
}

TEST_F(JobSidePrimitivesTest, TheHostEndsOnAShutdownOrderAndOnAbort) {
  ASSERT_TRUE(startWorker(assignmentOf({}), "206 reply 203\n"));
  const ProgramRun shutdown = run("_tn_initassign\ntnreportjob \"complete\"\ntnversion\n");
  EXPECT_EQ(shutdown.exitStatus, 1);
  EXPECT_EQ(shutdown.out,
            "_tn_initassign\n"
            "getting job details for: 42.3\n"
            "undefined\n"
            "tnreportjob \"complete\"\n"
            "received order to shutdown.\n");

  const ProgramRun abort = run("tnversion\ntnAbortMax 1 \"a\"\ntnversion\n");
  EXPECT_EQ(abort.exitStatus, 1);
  EXPECT_EQ(abort.out, "tnversion\n\"5.3-0\"\ntnAbortMax 1 \"a\"\n");
}

}  // namespace

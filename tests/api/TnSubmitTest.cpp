/*
 * Drives submit against a scripted supervisor process and checks what reaches that supervisor's
 * journal. It covers how each job is completed from client settings, its type file and the
 * environment, what a dry run writes instead of sending, which failing replies set the last error,
 * and that a job's password leaves no stray copy in memory. The fixture points TNPATH at a folder
 * of two type files and clears the last error at both ends of each test. Each test then starts its
 * own supervisor and names it in tn.conf before calling submit.
 */
#include "api/TnSubmit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>

#include "api/TnClientSettings.h"
#include "api/TnLastError.h"
#include "api/TnPackFile.h"
#include "config/TnHostName.h"
#include "core/TnErrorTable.h"
#include "core/TnStringList.h"
#include "support/TnApiWorld.h"
#include "support/TnFileModes.h"
#include "support/TnFreedBytesWatch.h"
#include "support/TnLiveBytesScan.h"

namespace {

// Returns everything printed to stdout during the call, so a test can require exactly one error
// line or nothing at all.
std::string printed(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

class SubmitTest : public ApiWorld {
 protected:
  void SetUp() override {
    ApiWorld::SetUp();
    // Cleared here so that a later check of number 0, or of an error's message, reflects only this
    // test's submit.
    lastError() = TnErr();
    types_ = makeFolder("types");
    // The types folder becomes the search path, which is why each job's path() begins with types_.
    setenv("TNPATH", types_.c_str(), 1);
    // scene fills most job fields, including a cluster the client setting overrides and a label
    // the job's own value overrides; comp sets only a kind and reservations.
    makeType("types", "scene",
             "job_priority = 7\njob_cluster = /type\njob_requirements = ram>4\n"
             "job_kind = render\njob_label = from-type\njob_flags = export_environment\n"
             "job_status = blocked\njob_name = type-name\n");
    makeType("types", "comp", "job_kind = comp\njob_reservations = host.processors=2\n");
  }
  void TearDown() override {
    lastError() = TnErr();
    ApiWorld::TearDown();
  }

  // A farm of one supervisor answering request 200 as the script says, named in tn.conf.
  void startSupervisor(const std::string& script, const std::string& settings = "") {
    // Port 0 is passed and the real port is read back through port() when tn.conf is written.
    supervisor_ = std::make_unique<SupervisorProcess>(on("127.0.0.1", 0, script));
    // An ASSERT in a void helper only leaves the helper, so the caller goes on; the journal checks
    // then fail rather than crash.
    ASSERT_TRUE(supervisor_->started());
    configure("127.0.0.1", supervisor_->port(), settings);
  }

  // The job list of the journal's only entry.
  TnJobList journalledJobs(SupervisorJournalEntry* entry = nullptr) {
    // One submit must give exactly one journal entry; any other count fails below.
    const auto journal = supervisor_->waitForJournal(1);
    TnJobList jobs;
    EXPECT_EQ(journal.size(), 1u);
    // An empty list is returned so that the caller's ASSERT_EQ on count() stops the test instead
    // of reading journal[0].
    if (journal.size() != 1) return jobs;
    if (entry != nullptr) *entry = journal[0];
    EXPECT_EQ(journal[0].tag, TN_REQUEST_SUBMIT);
    EXPECT_EQ(journal[0].contentType, TnJobList::kTypeCode);
    EXPECT_EQ(
        jobs.fromBinary(journal[0].content.data(), static_cast<int64_t>(journal[0].content.size())),
        kReadOk);
    return jobs;
  }

  // Only the prototype, a type name looked up through TNPATH, is set; every caller hands the new
  // job straight to a list or to children().
  static TnJob* jobOf(const char* prototype) {
    auto* job = new TnJob();
    job->setPrototype(TnString(prototype));
    return job;
  }

  std::string types_;
  std::unique_ptr<SupervisorProcess> supervisor_;
};

TEST_F(SubmitTest, JobsAndChildrenTakeTheirDefaultsInOrder) {
  startSupervisor("200 echo 1\n",
                  "client_account = acct\nclient_cluster = /client\n"
                  "client_restrictions = r1\nclient_drive_map = \"Q:|//srv/q\"\n");
  // The top-level job takes these as pid 123 and pgrp 9; its child keeps pid -1.
  setenv("TNJOBID", "123", 1);
  setenv("TNPGRPID", "9", 1);
  const std::string home = makeFolder("home");
  // The home .tn.conf adds /templates, which is appended to the types folder after a colon in the
  // job's path.
  folder_.write("home/.tn.conf", "template_path = /templates\n");
  setenv("HOME", home.c_str(), 1);

  TnJobList jobs;
  TnJob* parent = jobOf("scene");
  parent->setLabel(TnString("own label"));
  parent->children().append(jobOf("comp"));
  jobs.append(parent);
  // A type that does not exist is no error: the job keeps its own priority 5, gets no kind, and
  // its subjob status stays none.
  TnJob* second = jobOf("missing-type");
  second->setPriority(5);
  jobs.append(second);
  TnJobList submitted;
  // submit appends to this list rather than clearing it, so it ends with 1 + 2 echoed jobs = 3,
  // and at(1) is the echoed scene.
  submitted.append(new TnJob());

  ASSERT_TRUE(submit(jobs, submitted));
  SupervisorJournalEntry entry;
  const TnJobList sent = journalledJobs(&entry);
  ASSERT_EQ(sent.count(), 2);
  EXPECT_EQ(entry.user, str(currentUserName()));
  EXPECT_EQ(entry.version, 530);

  const TnJob& scene = *sent.at(0);
  EXPECT_EQ(scene.pid(), 123);
  EXPECT_EQ(scene.pgrp(), 9);
  EXPECT_EQ(str(scene.path()), types_ + ":/templates");
  EXPECT_EQ(str(scene.account()), "acct");        // client setting
  EXPECT_EQ(str(scene.cluster()), "/client");     // client setting wins over the type
  EXPECT_EQ(scene.priority(), 7);                 // no client setting: the type's
  EXPECT_EQ(str(scene.requirements()), "ram>4");  // type
  EXPECT_EQ(str(scene.label()), "own label");     // the job's own value wins
  EXPECT_EQ(str(scene.name()), "type-name");
  // 0x18 is the client's 8 ORed with 0x10 from export_environment in the scene type.
  EXPECT_EQ(scene.flags(), 0x18);  // client 8 | export_environment
  EXPECT_EQ(str(scene.subjobStatus().name()), "blocked");
  EXPECT_EQ(str(scene.env().value(TnString("TNPGRPID"))), "9");
  EXPECT_EQ(str(scene.env().driveMap(TnString("Q:"))), "//srv/q");

  // The child is completed with its own type, not given the parent's ids.
  ASSERT_EQ(scene.children().count(), 1);
  const TnJob& comp = *scene.children().at(0);
  EXPECT_EQ(comp.pid(), -1);
  EXPECT_EQ(str(comp.kind()), "comp");
  EXPECT_EQ(str(comp.reservations()), "host.processors=2");
  EXPECT_EQ(str(comp.account()), "acct");
  // comp has no flags line, so only the client's 8 applies, and without 0x10 its environment
  // variables are dropped.
  EXPECT_EQ(comp.flags(), 0x8);
  // Without the export flag the variables are dropped; the client's drive map stays.
  EXPECT_EQ(str(comp.env().value(TnString("TNPGRPID"))), "");
  EXPECT_EQ(str(comp.env().driveMap(TnString("Q:"))), "//srv/q");

  const TnJob& other = *sent.at(1);
  EXPECT_EQ(other.priority(), 5);
  EXPECT_EQ(str(other.kind()), "");
  EXPECT_EQ(str(other.subjobStatus().name()), "none");

  // The caller's jobs were completed in place, and the echoed jobs appended.
  EXPECT_EQ(str(jobs.at(0)->account()), "acct");
  ASSERT_EQ(submitted.count(), 3);
  EXPECT_EQ(str(submitted.at(1)->requirements()), "ram>4");
  EXPECT_EQ(lastError().number(), 0);
}

TEST_F(SubmitTest, ClientPriorityWinsAndNoFlagsDropTheEnvironment) {
  startSupervisor("200 echo 1\n",
                  "client_priority = 3\nclient_job_flags = 0\nclient_drive_map = \"R:|share\"\n");
  TnJobList jobs;
  jobs.append(jobOf("comp"));
  TnJobList submitted;
  ASSERT_TRUE(submit(jobs, submitted));
  const TnJobList sent = journalledJobs();
  ASSERT_EQ(sent.count(), 1);
  EXPECT_EQ(sent.at(0)->priority(), 3);
  EXPECT_EQ(sent.at(0)->flags(), 0);
  EXPECT_EQ(sent.at(0)->env().keys().count(), 0);
  EXPECT_EQ(sent.at(0)->env().driveMapCount(), 1);
  // No template_path is configured in this test, so the path is the types folder alone.
  EXPECT_EQ(str(sent.at(0)->path()), types_);
}

TEST_F(SubmitTest, DryRunWritesTheDumpAndSendsNothing) {
  startSupervisor("200 echo 1\n");
  // The dump holds the jobs' passwords in the clear: it is the owner's alone.
  const ScopedUmask mask(022);
  setDumpName(TnString(folder_.at("dump.txt").c_str()));
  TnJobList jobs;
  jobs.append(jobOf("scene"));
  TnJobList submitted;
  // A dry run returns true and appends nothing, but the caller's job is still completed in place,
  // taking kind render from its type.
  EXPECT_TRUE(submit(jobs, submitted));
  EXPECT_EQ(submitted.count(), 0);
  EXPECT_EQ(str(jobs.at(0)->kind()), "render");
  EXPECT_EQ(permissionsOf(folder_.at("dump.txt")), 0600u);
  TnJobList dumped;
  EXPECT_GT(loadPackFile(TnString(folder_.at("dump.txt").c_str()), dumped, TN_PACK_FILE_TEXT), 0);
  ASSERT_EQ(dumped.count(), 1);
  EXPECT_EQ(str(dumped.at(0)->kind()), "render");

  TnJob numbered;
  // Each call gives the next id, 1 and then 2 here.
  EXPECT_TRUE(numberDryRunJob(numbered));
  EXPECT_EQ(numbered.id(), 1);
  EXPECT_TRUE(numberDryRunJob(numbered));
  EXPECT_EQ(numbered.id(), 2);

  // A path whose folder does not exist makes submit fail and print exactly one error line.
  setDumpName(TnString(folder_.at("no/such/folder/dump.txt").c_str()));
  EXPECT_EQ(
      printed([&] { EXPECT_FALSE(submit(jobs, submitted)); }),
      "ERROR: unable to write the dry run to " + folder_.at("no/such/folder/dump.txt") + "\n");
  // Neither dry run, the written one nor the failed one, sent anything to the supervisor.
  EXPECT_TRUE(supervisor_->journal().empty());
}

TEST_F(SubmitTest, RepliesThatFailSetTheLastErrorAndPrintNothing) {
  TnStringList* strings = new TnStringList();
  strings->append(new TnString("not a job"));
  // A well-formed envelope holding a string list, where a job list was expected, yields
  // TN_ERR_WRONG_CONTENT.
  const std::string wrongContent = storedEnvelope("strings", 1, strings);
  const struct {
    std::string script;
    int32_t number;
    const char* message;
  } cases[] = {
      {"200 error queue closed", TN_ERR_TEXT, "queue closed"},
      {"200 reply 3", TN_ERR_UNSPECIFIED, "unspecifed error"},
      {"200 reply 1", TN_ERR_DATA_BLANK, "ERROR: data returned blank"},
      {"200 message " + wrongContent, TN_ERR_WRONG_CONTENT, "general error"},
  };
  for (const auto& c : cases) {
    // Each case replaces the previous supervisor and rewrites tn.conf.
    startSupervisor(c.script + "\n");
    TnJobList jobs;
    jobs.append(jobOf("scene"));
    TnJobList submitted;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(submit(jobs, submitted)); }), "") << c.script;
    EXPECT_EQ(submitted.count(), 0);
    EXPECT_EQ(lastError().number(), c.number) << c.script;
    TnString message;
    EXPECT_EQ(str(lastError().message(message)), c.message) << c.script;
  }
  TnString id;
  // This is read after the loop, so it comes from the last case run, the wrong-content reply.
  ASSERT_NE(lastError().values().get(TnString("ID"), id), nullptr);
  EXPECT_EQ(str(id), "55");
}

TEST_F(SubmitTest, SilentSupervisorTimesOutWithinTheOverride) {
  startSupervisor("200 silence\n");
  // Overrides the configured timeout; the whole submit is then bounded at 20 seconds below.
  setClientTimeout(300);
  TnJobList jobs;
  jobs.append(jobOf("scene"));
  TnJobList submitted;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(submit(jobs, submitted));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(lastError().number(), TN_ERR_TCP_RECEIVE_TIMEOUT);
  EXPECT_EQ(submitted.count(), 0);
  // The borrowed list is the caller's still, whole.
  EXPECT_EQ(jobs.count(), 1);
}

TEST_F(SubmitTest, SupervisorHostSettingIsAskedInsteadOfTheConfiguredOnes) {
  startSupervisor("200 echo 1\n");
  configure("127.0.0.77", supervisor_->port());
  setSupervisorHost(TnString("127.0.0.1"));
  TnJobList jobs;
  jobs.append(jobOf("scene"));
  TnJobList submitted;
  EXPECT_TRUE(submit(jobs, submitted));
  EXPECT_EQ(submitted.count(), 1);

  // With the override cleared and the only supervisor stopped, submit fails and leaves submitted
  // at its earlier count of 1.
  setSupervisorHost(TnString());
  supervisor_->stop();
  configure("127.0.0.1", supervisor_->port());
  EXPECT_FALSE(submit(jobs, submitted));
  EXPECT_NE(lastError().number(), 0);
  EXPECT_EQ(submitted.count(), 1);
}

// The job's password goes to the supervisor and comes back in its answer. Once the jobs are gone,
// no block freed on the way holds it, nor any the library keeps (a pooled compression stream, a
// buffer of the exchange).
TEST_F(SubmitTest, ThePasswordLeavesNoCopyOnTheWayThereAndBack) {
  // Both checks depend on allocator hooks and are skipped when the hooks are missing.
  if (!FreedBytesWatch::available() || !LiveBytesScan::available()) {
    GTEST_SKIP() << "needs the address sanitizer's allocator hooks";
  }
  constexpr char kSecret[] = "submitted-secret-3391";
  startSupervisor("200 echo 1\n");
  {
    // The watch sees each block freed while it lives, so both job lists are destroyed in the inner
    // scope before sawNeedle is asked.
    FreedBytesWatch watch(kSecret);
    {
      TnJobList jobs;
      jobs.append(jobOf("scene"));
      // The length leaves out the terminating NUL of kSecret.
      jobs.at(0)->setPassword(kSecret, static_cast<int32_t>(sizeof kSecret - 1));
      TnJobList submitted;
      ASSERT_TRUE(submit(jobs, submitted));
      ASSERT_EQ(submitted.count(), 1);
      EXPECT_STREQ(submitted.at(0)->password().cStr(), kSecret);
    }
    EXPECT_FALSE(watch.sawNeedle());
  }
  // Checked after the watch is gone: no block still allocated holds the secret either.
  EXPECT_EQ(LiveBytesScan::blocksHolding(kSecret), 0);
}

}  // namespace

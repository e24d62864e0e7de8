// Records as the host's values: work items, subjobs, callbacks, jobs, modify commands and job ids
// to Hash arrays and back, with the key orders, kinds and tags that scripts rely on.
#include <memory>
#include <string>
#include <vector>

#include "config/TnFlags.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnWorkValues.h"
#include "tests/maxscript/ScriptValueFixture.h"
#include "tests/support/TnSavedEnvironment.h"

namespace {

// Eastern time with daylight saving, spelt out so that no time-zone database is needed; job
// times show as local date texts.
class TnRecordValuesTest : public ScriptValueTest {
 protected:
  // Sets a POSIX TZ rule: EST is 5 hours behind UTC, and EDT runs from the second Sunday of March
  // to the first Sunday of November. tzset makes the local-time conversions read it, so the job
  // time texts below do not depend on the machine's zone.
  void SetUp() override {
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
  }
  void TearDown() override {
    ScriptValueTest::TearDown();
    tzset();
  }

 private:
  SavedEnvironment saved_{{"TZ"}};
};

// Saturday 5 January 2008 09:04:05 EST, and Saturday 4 July 2009 13:30:00 EDT.
constexpr int32_t kWinter = 252839045;
constexpr int32_t kSummer = 300025800;

// Sets every field to a value that differs from its default (-1, "", "none"), so each key in
// kFilledWorkHash shows that the field was written.
TnWork filledWork() {
  TnWork work;
  work.setName(TnString("7")).setPid(42).setId(3).setSubId(1).setHost(TnString("node1"));
  work.setStatus(TnStatus(TN_STATUS_RUNNING)).setData(TnString("(=(frame=12))"));
  work.setResult(TnString("(=done)"));
  return work;
}

// The keys follow the order workToHash writes them. "data" keeps the raw text, and "package" is
// that text parsed into a Hash. The result "(=done)" holds one unnamed leaf, so "resultpackage"
// shows it as the plain String "done".
constexpr const char* kFilledWorkHash =
    R"(#("Hash", "name", "7", "pid", 42, "id", 3, "subid", 1, "status", "running", )"
    R"x("host", "node1", "data", "(=(frame=12))", "package", #("Hash", "frame", "12"), )x"
    R"("resultpackage", "done"))";

// Writes, reads back and writes again. Both texts must survive the trip even though the Hash
// carries the data twice, once as "data" and once as "package".
TEST_F(TnRecordValuesTest, WorkItemsCrossInTheirKeyOrderAndBack) {
  EXPECT_EQ(shown(workToHash(filledWork(), allowance_)), kFilledWorkHash);
  const std::unique_ptr<TnWork> work = converted(scriptValue(kFilledWorkHash), hashToWork);
  EXPECT_EQ(shown(workToHash(*work, allowance_)), kFilledWorkHash);
  // Of "data" and "package", the later key in the Hash decides the data text. Here the package
  // Hash is written back as "(=(frame=12))", the same text.
  EXPECT_EQ(work->data(), TnString("(=(frame=12))"));
  EXPECT_EQ(work->result(), TnString("(=done)"));
  // A default work item shows -1 ids, status "none" and empty texts, and its empty data and result
  // give undefined packages.
  EXPECT_EQ(shown(workToHash(TnWork(), allowance_)),
            R"(#("Hash", "name", "", "pid", -1, "id", -1, "subid", -1, "status", "none", )"
            R"("host", "", "data", "", "package", undefined, "resultpackage", undefined))");
}

// Each case pairs a Hash with the pid, data and result texts it must give. A pair is skipped when
// its key is not a String or when its value is of a kind the key does not take. A String "5" for
// pid leaves -1, and the key 7 is passed over while the later pid 6 is read. For data, the later
// of "data" and "package" wins: "raw" after "abc", and the escaped leaf "(=a\(b)" after "raw".
TEST_F(TnRecordValuesTest, WorkItemsSkipPairsOfTheWrongKind) {
  const struct {
    const char* hash;
    int32_t pid;
    const char* data;
    const char* result;
  } cases[] = {
      {R"(#("Hash", "pid", "5"))", -1, "", ""},
      {R"(#("Hash", 7, 5, "pid", 6))", 6, "", ""},
      {R"(#("Hash", "package", #("Hash", "a", "1")))", -1, "", ""},
      {R"(#("Hash", "resultpackage", #("Hash", "a", "1")))", -1, "", "(=(a=1))"},
      {R"(#("Hash", "package", "abc", "data", "raw"))", -1, "raw", ""},
      {R"(#("Hash", "data", "raw", "package", "a(b"))", -1, R"((=a\(b))", ""},
      // Two packages in one item: each keeps the text written for it.
      {R"(#("Hash", "package", "in", "resultpackage", #("Array", 1, 2)))", -1, "(=in)",
       "(=(=1)(=2))"},
      {R"(#("Hash", "pid", 5, "status"))", 5, "", ""},  // a trailing key is ignored
      {R"(#(3, "pid", 5))", 5, "", ""},                 // a first element of another kind
      {R"(#("hash", "pid", 5))", -1, "", ""},
      {R"(#("Hash"))", -1, "", ""},
      {"#()", -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hash);
    const std::unique_ptr<TnWork> work = converted(scriptValue(c.hash), hashToWork);
    EXPECT_EQ(work->pid(), c.pid);
    EXPECT_EQ(work->data(), TnString(c.data));
    EXPECT_EQ(work->result(), TnString(c.result));
  }
  // The address is read as a 32-bit integer: 167772165 = 10 * 2^24 + 5, which shows as 10.0.0.5.
  const std::unique_ptr<TnWork> work =
      converted(scriptValue(R"(#("Hash", "address", 167772165, "status", "complete", "subid", 2))"),
                hashToWork);
  EXPECT_EQ(work->address().text(), TnString("10.0.0.5"));
  EXPECT_TRUE(work->isComplete());
  EXPECT_EQ(work->subId(), 2);
  // The status text must match exactly: "Complete" leaves the status at none.
  EXPECT_TRUE(converted(scriptValue(R"(#("Hash", "status", "Complete"))"), hashToWork)->isNone());
}

// The key order is id, pid, host, status, data, package. "abc" is not a package text, so the
// package shows undefined while the data keeps the text.
TEST_F(TnRecordValuesTest, SubjobsCrossInTheirKeyOrder) {
  TnSubjob subjob;
  subjob.setId(2).setPid(12).setHost(TnString("node2")).setStatus(TnStatus(TN_STATUS_COMPLETE));
  subjob.setData(TnString("abc"));
  EXPECT_EQ(shown(subjobToHash(subjob, allowance_)),
            R"(#("Hash", "id", 2, "pid", 12, "host", "node2", "status", "complete", )"
            R"("data", "abc", "package", undefined))");
}

// Each value goes through the host's conversion for the field's kind. The String "3" converts to
// the integer 0, and the integer 1 under "ready" becomes the text "1". The key "maximum" sets the
// maximum to 5, while "max" is not a key read here, so 9 is dropped.
TEST_F(TnRecordValuesTest, CallbacksReadTheirKeysThroughTheHostsConversions) {
  const std::unique_ptr<TnCallback> callback = converted(
      scriptValue(
          R"(#("Hash", "pid", 12, "id", "3", "code", "print 1", "triggers", "done-job-a", )"
          R"("user", "bob", "language", "python", "count", 2, "maximum", 5, "ready", 1, "max", 9))"),
      hashToCallback);
  EXPECT_EQ(callback->pid(), 12);
  EXPECT_EQ(callback->id(), 0);  // a String's integer conversion
  EXPECT_EQ(callback->code(), TnString("print 1"));
  EXPECT_EQ(callback->triggers(), TnString("done-job-a"));
  EXPECT_EQ(callback->user(), TnString("bob"));
  EXPECT_EQ(callback->language(), TN_LANGUAGE_PYTHON);
  EXPECT_EQ(callback->count(), 2);
  EXPECT_EQ(callback->max(), 5);
  EXPECT_EQ(callback->ready(), TnString("1"));
  // "Perl" is not one of the language names read, so the language stays unknown.
  EXPECT_EQ(converted(scriptValue(R"(#("Hash", "language", "Perl"))"), hashToCallback)->language(),
            TN_LANGUAGE_UNKNOWN);
  // The tag is required: no other first element is passed over.
  for (const char* untagged : {R"(#(3, "pid", 5))", R"(#("hash", "pid", 5))", "#()"}) {
    // Unlike hashToWork, which passes over a first element of another kind, a callback needs the
    // exact "Hash" tag. Without it, every field keeps its default and pid stays -1.
    EXPECT_EQ(converted(scriptValue(untagged), hashToCallback)->pid(), -1) << untagged;
  }
}

// Fills every field, including those only the supervisor sets, along with one entry in each list.
// The flags GRID | UNINTERRUPTIBLE add up to the 5 shown under "flags".
TnJob filledJob() {
  TnJob job;
  job.setId(12).setPid(3).setPgrp(4).setPriority(50).setLocalOrder(1).setGlobalOrder(2);
  job.setStatus(TnStatus(TN_STATUS_RUNNING)).setUser(TnString("alice")).setDomain(TnString("farm"));
  job.setName(TnString("render")).setCluster(TnString("/c"));
  job.setCpus(2);
  job.setTodo(3).setData(TnString("(=(frame=12))")).setMailAddress(TnString("a@b"));
  job.setNotes(TnString("n")).setQueue(TnString("q")).setDependency(TnString("done-job-a"));
  job.setPrototype(TnString("3dsmax")).setKind(TnString("k")).setPath(TnString("/p"));
  job.setTimeSubmit(TnTime(kWinter)).setTimeStart(TnTime(kSummer));
  job.setFlags(TN_JOB_FLAG_GRID | TN_JOB_FLAG_UNINTERRUPTIBLE);
  job.setAccount(TnString("acct")).setLabel(TnString("lbl")).setReason(TnString("why"));
  job.setOmitGroups(TnString("og")).setOmitHosts(TnString("oh")).setGroups(TnString("g"));
  job.setHosts(TnString("h")).setHostOrder(TnString("ho")).setRequirements(TnString("req"));
  job.setReservations(TnString("host.processors=2")).setRestrictions(TnString("res"));
  job.setServerId(7).setTimeout(60).setRetrySubjob(2).setRetryWork(1);
  job.setPassword(TnString("secret"));
  job.agenda().append(new TnWork(filledWork()));
  auto* subjob = new TnSubjob();
  subjob->setId(0).setPid(12).setHost(TnString("node1"));
  job.subjobs().append(subjob);
  job.children().append(new TnJob());
  job.callbacks().append(new TnCallback());
  return job;
}

// The keys come in a fixed order. Children, callbacks and the password never appear. Unset times
// show "None". kWinter shows as 9:04:05 under standard time and kSummer as 13:30:00 under daylight
// time. The package comes from the data text, and it is written before the lists.
TEST_F(TnRecordValuesTest, JobsCrossInTheirKeyOrder) {
  EXPECT_EQ(
      shown(jobToHash(filledJob(), allowance_)),
      std::string(
          R"(#("Hash", "id", 12, "pid", 3, "pgrp", 4, "priority", 50, "localorder", 1, )"
          R"("globalorder", 2, "status", "running", "user", "alice", "domain", "farm", )"
          R"x("name", "render", "cluster", "/c", "cpus", 2, "todo", 3, "data", "(=(frame=12))", )x"
          R"("mailaddress", "a@b", "notes", "n", "queue", "q", "dependency", "done-job-a", )"
          R"("prototype", "3dsmax", "kind", "k", "path", "/p", )"
          R"("timesubmit", "Jan 5, 2008 9:04:05", "timecomplete", "None", )"
          R"("timestart", "Jul 4, 2009 13:30:00", "lastupdate", "None", "flags", 5, )"
          R"("flagsstring", "uninterruptible,grid", "account", "acct", "label", "lbl", )"
          R"("reason", "why", "omitgroups", "og", "omithosts", "oh", "groups", "g", )"
          R"("hosts", "h", "hostorder", "ho", "requirements", "req", )"
          R"("reservations", "host.processors=2", "restrictions", "res", "serverid", 7, )"
          R"("timeout", 60, "retrysubjob", 2, "retrywork", 1, )"
          R"("package", #("Hash", "frame", "12"), "agenda", #("Array", )") +
          kFilledWorkHash +
          R"(), "subjobs", #("Array", #("Hash", "id", 0, "pid", 12, "host", "node1", )"
          R"("status", "none", "data", "", "package", undefined))))");
}

// The empty agenda and subjob lists are left out, while data is still written as "". With no lists
// after it, the undefined package closes the Hash.
TEST_F(TnRecordValuesTest, EmptyListsAndPackagesAreLeftOut) {
  const std::string shownDefault = shown(jobToHash(TnJob(), allowance_));
  EXPECT_EQ(shownDefault.find("\"agenda\""), std::string::npos);
  EXPECT_EQ(shownDefault.find("\"subjobs\""), std::string::npos);
  EXPECT_NE(shownDefault.find(R"("data", "", "mailaddress")"), std::string::npos);
  EXPECT_NE(shownDefault.find(R"("package", undefined))"), std::string::npos);
  // Data that is not a package text is still shown under "data".
  TnJob raw;
  raw.setData(TnString("abc"));
  EXPECT_NE(shown(jobToHash(raw, allowance_)).find(R"("data", "abc")"), std::string::npos);
}

// The expected job drops what hashToJob does not read: kind, path, reason, server id, the two
// times, the password, subjobs, children and callbacks. Comparing the full texts catches any other
// field that differs.
TEST_F(TnRecordValuesTest, JobsReadBackWhatTheyWrite) {
  const TnJob job = filledJob();
  const std::unique_ptr<TnJob> readBack = converted(jobToHash(job, allowance_), hashToJob);
  // Everything a script may set comes back; what only the supervisor sets does not.
  TnJob expected = job;
  expected.setKind(TnString()).setPath(TnString()).setReason(TnString()).setServerId(0);
  expected.setTimeSubmit(TnTime()).setTimeStart(TnTime()).setPassword(TnString());
  expected.subjobs().clear();
  expected.children().clear();
  expected.callbacks().clear();
  EXPECT_EQ(readBack->toText().view(), expected.toText().view());
}

// A cpus of 0 is read as 1. "flagsstring" sets the flags from names. A package String "abc"
// becomes the data "(=abc)". The agenda skips the String "x", so two items remain. The untagged
// #() inside c1's children still counts as one child. Neither "kind" nor "subjobs" is read.
TEST_F(TnRecordValuesTest, JobsReadTheirListsFromTaggedArrays) {
  const std::unique_ptr<TnJob> job = converted(
      scriptValue(
          R"(#("Hash", "cpus", 0, "flagsstring", "grid", "status", "pending", "package", "abc", )"
          R"("agenda", #("Array", #("Hash", "name", "1"), "x", #("Hash", "name", "2")), )"
          R"("children", #("Array", #("Hash", "name", "c1", "children", #("Array", #()))), )"
          R"("callbacks", #("Array", #("Hash", "language", "mail")), "kind", "k", )"
          R"("subjobs", #("Array", #("Hash", "id", 1))))"),
      hashToJob);
  EXPECT_EQ(job->cpus(), 1);
  EXPECT_EQ(job->flags(), TN_JOB_FLAG_GRID);
  EXPECT_TRUE(job->isPending());
  EXPECT_EQ(job->data(), TnString("(=abc)"));
  ASSERT_EQ(job->agenda().count(), 2);
  EXPECT_EQ(job->agenda().at(1)->name(), TnString("2"));
  ASSERT_EQ(job->children().count(), 1);
  EXPECT_EQ(job->children().at(0)->name(), TnString("c1"));
  EXPECT_EQ(job->children().at(0)->children().count(), 1);
  ASSERT_EQ(job->callbacks().count(), 1);
  EXPECT_EQ(job->callbacks().at(0)->language(), TN_LANGUAGE_MAIL);
  EXPECT_EQ(job->kind(), TnString());
  EXPECT_EQ(job->subjobs().count(), 0);

  // A list key whose value is not a tagged array is skipped.
  for (const char* list : {R"(#(#("Hash", "name", "1")))", R"(#())", R"("Array")"}) {
    const std::string hash = std::string(R"(#("Hash", "agenda", )") + list + ")";
    EXPECT_EQ(converted(scriptValue(hash), hashToJob)->agenda().count(), 0) << list;
  }
  // A first element that is a String other than "Hash" leaves every default.
  EXPECT_EQ(converted(scriptValue(R"(#("hash", "id", 5))"), hashToJob)->id(), 1);
  EXPECT_EQ(converted(scriptValue(R"(#(undefined, "id", 5))"), hashToJob)->id(), 5);
  EXPECT_EQ(converted(scriptValue(R"(#("Hash"))"), hashToJob)->id(), 1);
}

// A job that lists itself among its children refuses the conversion.
TEST_F(TnRecordValuesTest, AJobHoldingItselfIsRefused) {
  // Appending the children list to the job supplies the value for its trailing "children" key. The
  // list's only element is the job itself.
  auto* job = static_cast<Array*>(scriptValue(R"(#("Hash", "name", "loop", "children"))"));
  auto* children = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  children->append(job);
  job->append(children);
  TnValueConversion conversion(job);
  // The job that comes back is ignored. What matters is that the conversion records why it
  // refused. jobCount, run on its own conversion, must also report the refusal.
  static_cast<void>(hashToJob(job, conversion.walk()));
  EXPECT_EQ(std::string(conversion.refusalText()), "value refused: an array in it holds itself");
  TnValueConversion counting(job);
  const Value* values[] = {job};
  static_cast<void>(jobCount(values, 1, counting));
  EXPECT_TRUE(counting.refused());
}

// Jobs sharing one package Hash array, as a script that builds its render settings once makes
// them: every job gets the whole package, and the conversion reads the package once, so its
// work grows with the jobs alone.
TEST_F(TnRecordValuesTest, JobsSharingAPackageEachGetItWhole) {
  // One tag plus ten pairs make 21 elements. Each job, #("Hash", "name", i, "package", package),
  // has 5.
  Value* package = scriptValue(
      R"(#("Hash", "a", "1", "b", "2", "c", "3", "d", "4", "e", "5", "f", "6", "g", "7", )"
      R"("h", "8", "i", "9", "j", "10"))");
  const auto convertJobs = [&](int count) {
    std::vector<Value*> jobs;
    for (int i = 0; i < count; ++i) {
      auto* job = static_cast<Array*>(scriptValue(R"(#("Hash", "name"))"));
      job->append(newString(TnString(i)));
      appendPair(*job, "package", package);
      jobs.push_back(job);
    }
    // A single conversion spans all the jobs, so the package is recognised as shared across them
    // and read once. 2000 jobs give 5 * 2000 + 21 = 10021 elements, and 20000 give 100021.
    TnValueConversion conversion(jobs.data(), count);
    for (const Value* job : jobs) {
      const std::unique_ptr<TnJob> read = hashToJob(job, conversion.walk());
      EXPECT_EQ(read->data(), TnString("(=(a=1)(b=2)(c=3)(d=4)(e=5)(f=6)(g=7)(h=8)(i=9)(j=10))"));
    }
    EXPECT_FALSE(conversion.refused());
    return conversion.elementsRead();
  };
  // Five elements a job, twenty-one in the package.
  EXPECT_EQ(convertJobs(2000), 5 * 2000 + 21);
  EXPECT_EQ(convertJobs(20000), 5 * 20000 + 21);
}

// A shared work item, callback, list and child job are each read once, and every place that
// names them gets records of its own.
TEST_F(TnRecordValuesTest, SharedRecordsAndListsAreCopiedWhereTheyStand) {
  // The work item has 5 elements and its result array 2, for a result text of "(=(=r))". The
  // agenda #("Array", work, work) has 3 elements.
  Value* work = scriptValue(R"(#("Hash", "name", "w", "resultpackage", #("Array", "r")))");
  auto* agenda = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  agenda->append(work);
  agenda->append(work);
  Value* callback = scriptValue(R"(#("Hash", "code", "c"))");
  auto* child = static_cast<Array*>(scriptValue(R"(#("Hash", "name", "child"))"));
  appendPair(*child, "agenda", agenda);
  auto* children = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  children->append(child);
  children->append(child);
  auto* callbacks = static_cast<Array*>(scriptValue(R"(#("Array"))"));
  callbacks->append(callback);
  auto* job = static_cast<Array*>(scriptValue(R"(#("Hash", "name", "top"))"));
  // Each repeated list key appends its items. Two agendas of two give four items, and two callback
  // lists of one give two.
  appendPair(*job, "agenda", agenda);
  appendPair(*job, "agenda", agenda);
  appendPair(*job, "children", children);
  appendPair(*job, "callbacks", callbacks);
  appendPair(*job, "callbacks", callbacks);
  TnValueConversion conversion(job);
  const std::unique_ptr<TnJob> read = hashToJob(job, conversion.walk());
  ASSERT_FALSE(conversion.refused());
  ASSERT_EQ(read->agenda().count(), 4);
  ASSERT_EQ(read->children().count(), 2);
  ASSERT_EQ(read->callbacks().count(), 2);
  // The fourth item is the same shared work item, read into a record of its own with the full
  // result text.
  EXPECT_EQ(read->agenda().at(3)->result(), TnString("(=(=r))"));
  EXPECT_EQ(read->callbacks().at(1)->code(), TnString("c"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(read->children().at(i)->name(), TnString("child"));
    ASSERT_EQ(read->children().at(i)->agenda().count(), 2);
    EXPECT_EQ(read->children().at(i)->agenda().at(1)->name(), TnString("w"));
  }
  // Each array's elements once: the job 13, the agenda 3, the work item 5 and its result 2, the
  // children 3, the child 5, the callbacks 2, the callback 3.
  EXPECT_EQ(conversion.elementsRead(), 13 + 3 + 5 + 2 + 3 + 5 + 2 + 3);
  const Value* values[] = {job};
  TnValueConversion counting(job);
  // The count is the top job plus the child twice, once for each place it is listed.
  EXPECT_EQ(jobCount(values, 1, counting), 3);
}

// Any first element other than the "Hash" tag, or an empty array, still gives a command, just one
// without fields. A tagged Hash that changes no field gives none, for example a tag alone, a
// trailing key, or only status and kind. Fields are named in order, with repeats kept and the
// unknown "bogus" left out.
TEST_F(TnRecordValuesTest, ModifyCommandsNameTheFieldsTheyChange) {
  const struct {
    const char* hash;
    bool command;
    std::vector<std::string> fields;
  } cases[] = {
      {"#()", true, {}},
      {R"(#("hash", "priority", 10))", true, {}},
      {R"(#(1, "priority", 10))", true, {}},
      {R"(#("Hash"))", false, {}},
      {R"(#("Hash", "priority"))", false, {}},
      {R"(#("Hash", "status", "done", "kind", "k"))", false, {}},
      {R"(#("Hash", "priority", 10))", true, {"priority"}},
      {R"(#("Hash", "hostorder", "a,b", "priority", 5, "bogus", 1, "priority", 7, "cpus", 0))",
       true,
       {"hostorder", "priority", "priority", "cpus"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hash);
    const std::unique_ptr<TnModifyCommand> command =
        converted(scriptValue(c.hash), hashToModifyCommand);
    ASSERT_EQ(command != nullptr, c.command);
    if (command == nullptr) continue;
    std::vector<std::string> fields;
    for (int i = 0; i < command->fields().count(); ++i)
      fields.emplace_back(command->fields().at(i)->name().cStr());
    EXPECT_EQ(fields, c.fields);
  }
  // The later priority wins, giving 7. A cpus of 0 is stored as 1. A modify Hash brings no job
  // ids.
  const std::unique_ptr<TnModifyCommand> command = converted(
      scriptValue(R"(#("Hash", "hostorder", "a,b", "priority", 5, "priority", 7, "cpus", 0, )"
                  R"("name", "n", "timeout", 30))"),
      hashToModifyCommand);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->job().hostOrder(), TnString("a,b"));
  EXPECT_EQ(command->job().priority(), 7);
  EXPECT_EQ(command->job().cpus(), 1);
  EXPECT_EQ(command->job().name(), TnString("n"));
  EXPECT_EQ(command->job().timeout(), 30);
  EXPECT_EQ(command->jobIdList().count(), 0);
}

// Sub ids of -1 and kAllOfJob both show as the bare job id, while 0 shows as "12.0". The array has
// no "Array" tag, so an empty list shows as #().
TEST_F(TnRecordValuesTest, JobIdsBecomePlainArraysOfTexts) {
  TnJobIdList ids;
  for (const int32_t subId : {-1, 0, 3, kAllOfJob}) ids.append(new TnJobId(12, subId));
  EXPECT_EQ(shown(jobIdListToArray(ids)), R"(#("12", "12.0", "12.3", "12"))");
  EXPECT_EQ(shown(jobIdListToArray(TnJobIdList())), "#()");
}

}  // namespace

// The primitives that talk to the supervisor, called as the host calls them, against the test
// supervisor: what it receives (codes, job ids, filters in order, restrictions, fields, submitted
// jobs with their defaults), what the script receives back, and the refusals that send nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/TnLocalIdentity.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobControlPrimitives.h"
#include "maxscript/TnJobInfoPrimitive.h"
#include "maxscript/TnJobSidePrimitives.h"
#include "maxscript/TnSubmitPrimitives.h"
#include "model/farm/TnResult.h"
#include "model/job/TnQuery.h"
#include "model/job/TnSubjob.h"
#include "platform/scripthost/ScriptError.h"
#include "support/TnAddressSanitizer.h"
#include "support/TnApiWorld.h"
#include "support/TnChildProcess.h"
#include "support/TnJournalRecords.h"
#include "tests/maxscript/ScriptValueFixture.h"
#include "tests/maxscript/TnSelectionShown.h"

namespace {

using PrimitiveBody = Value* (*)(Value**, int);

struct Answer {
  std::string value;
  std::vector<std::string> reports;
};

// Calls the primitive with the arguments as a script line writes them.
Answer callPrimitive(PrimitiveBody body, const std::string& arguments) {
  ScriptCall call;
  ScriptLineFault fault;
  EXPECT_EQ(readScriptLine("f " + arguments, call, fault), ScriptLineKind::kCall) << arguments;
  std::vector<Value*> args = makeScriptArguments(call);
  const Value* value = body(args.data(), static_cast<int>(args.size()));
  return {shown(value), takeRuntimeErrors()};
}

// What a primitive answered in a forked child, and how far the child's peak resident memory rose
// meanwhile.
struct ChildAnswer {
  bool lived = false;
  bool undefinedAnswer = false;
  int elements = -1;            // of an array answer
  int fewestInAnElement = -1;   // the fewest elements of an array among them
  bool numberedFromOne = true;  // each element a Hash array whose first pair is "id", its place
  int idsAlone = 0;             // elements that are that pair alone, #("Hash", "id", N)
  char report[160] = {};
  long peakGrowthKb = 0;
};

// Calls the primitive with the arguments in a forked child held to `addressSpace` more bytes; the
// child must end by itself with status 0.
ChildAnswer callInChild(PrimitiveBody body, std::vector<Value*> args, int64_t addressSpace) {
  return answerFromChild<ChildAnswer>([&] {
    limitAddressSpace(addressSpace);
    ChildAnswer answer;
    const long before = peakResidentKb();
    testing::internal::CaptureStdout();
    const Value* value = body(args.data(), static_cast<int>(args.size()));
    testing::internal::GetCapturedStdout();
    answer.peakGrowthKb = peakResidentKb() - before;
    answer.lived = true;
    answer.undefinedAnswer = value == &undefined;
    if (const Array* array = asArray(value)) {
      answer.elements = array->count();
      for (int i = 0; i < array->count(); ++i) {
        const Array* element = asArray(array->element(i));
        const int count = element != nullptr ? element->count() : 0;
        answer.numberedFromOne = answer.numberedFromOne && count >= 3 &&
                                 textIs(element->element(1), "id") &&
                                 integerOf(element->element(2)) == i + 1;
        if (count == 3) ++answer.idsAlone;
        if (answer.fewestInAnElement < 0 || count < answer.fewestInAnElement) {
          answer.fewestInAnElement = count;
        }
      }
    }
    const std::vector<std::string> reports = takeRuntimeErrors();
    if (!reports.empty()) std::strncpy(answer.report, reports[0].c_str(), sizeof answer.report - 1);
    return answer;
  });
}

// The same with the arguments as a script line writes them.
ChildAnswer callInChild(PrimitiveBody body, const std::string& arguments, int64_t addressSpace) {
  ScriptCall call;
  ScriptLineFault fault;
  EXPECT_EQ(readScriptLine("f " + arguments, call, fault), ScriptLineKind::kCall);
  return callInChild(body, makeScriptArguments(call), addressSpace);
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class SupervisorPrimitivesTest : public ApiWorld {
 protected:
  void TearDown() override {
    collectValues();
    ApiWorld::TearDown();
  }

  void start(const std::string& script) {
    supervisor_ = std::make_unique<SupervisorProcess>(on("127.0.0.1", 0, script));
    ASSERT_TRUE(supervisor_->started());
    configure("127.0.0.1", supervisor_->port());
  }
  std::vector<SupervisorJournalEntry> journal(size_t count) const {
    return supervisor_->waitForJournal(count);
  }
  // A supervisor's answer to a submission: three jobs, the second with a package of 2,000,000
  // settings (4,000,000 Strings once made, 10 MB of text).
  void startAcceptingWithAHugeSecondJob();
  std::unique_ptr<SupervisorProcess> supervisor_;
};

TEST_F(SupervisorPrimitivesTest, RefusedArgumentsReportAndSendNothing) {
  start("* store\n");
  const char* const kNoJobId = "you must specify at least one jobid";
  const char* const kUnparsed = "Unable to parse args.";
  const struct {
    PrimitiveBody body;
    const char* arguments;
    std::vector<std::string> reports;
  } cases[] = {
      {tnKill, "", {kNoJobId}},
      {tnRemove, "\"-running\" \"-user\" \"bob\"", {kNoJobId}},
      {tnSuspend,
       "\"-p\" 12",
       {"ERROR: ambiguous option '-p'\n\tcould be:\n\t\t-pending\n\t\t-pid\n\t\t-pgrp\n"
        "\t\t-priority\n"}},
      {tnBlock, "\"-help\" 12", {"ERROR: help requested\n"}},
      {tnResume, "\"-v\" 12", {"ERROR: version requested\n"}},
      {tnJobInfo, "\"-frobnicate\"", {kUnparsed}},
      {tnJobInfo, "\"-user\"", {kUnparsed}},
      {tnJobInfo, "\"-h\"", {kUnparsed}},
      {tnJobInfo, "\"-version\" 12", {kUnparsed}},
      {tnModify, "#(\"Hash\", \"priority\", 5)", {kNoJobId}},
      {tnModify, "#(\"Hash\", \"priority\", 5) \"-help\" 12", {"ERROR: help requested\n"}},
      // No first argument, one that is no array, or values that name no job field.
      {tnModify, "", {}},
      {tnModify, "12", {}},
      {tnModify, "\"-running\" 12", {}},
      {tnModify, "#(\"Hash\", \"colour\", 5) 12", {}},
      {tnModify, "#(\"Hash\", \"priority\") 12", {}},
      {tnJobConfig, "", {}},
      {tnJobConfig, "\"scene\" \"job_priority\"", {}},
      {tnSubmit, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Answer answer = callPrimitive(c.body, c.arguments);
    EXPECT_EQ(answer.value, "undefined");
    EXPECT_EQ(answer.reports, c.reports);
  }
  EXPECT_TRUE(supervisor_->journal().empty());
}

TEST_F(SupervisorPrimitivesTest, CommandsSendTheirCodesWithTheSelectionAndNoRestrictions) {
  start("* store\n");
  const struct {
    PrimitiveBody body;
    int32_t code;
  } cases[] = {{tnRemove, 201},  {tnRetire, 227},  {tnKill, 207},    {tnInterrupt, 208},
               {tnPreempt, 209}, {tnBlock, 210},   {tnUnblock, 215}, {tnSuspend, 216},
               {tnResume, 217},  {tnRequeue, 219}, {tnRetry, 220}};
  for (const auto& c : cases) {
    const Answer answer = callPrimitive(c.body, "\"-user\" \"bob\" \"12.3\" 7");
    EXPECT_EQ(answer.value, "#()") << c.code;
    EXPECT_TRUE(answer.reports.empty()) << c.code;
  }
  // Filters go in their fixed order whatever the order of the options; a first job id 0 selects
  // by the filters alone.
  static_cast<void>(callPrimitive(
      tnRemove, "\"-running\" \"-status\" \"\" \"-priority\" \">50\" \"-user\" \"alice,bob\" 0 9"));
  const auto entries = journal(std::size(cases) + 1);
  ASSERT_EQ(entries.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].code);
    EXPECT_EQ(entries[i].tag, cases[i].code);
    EXPECT_EQ(entries[i].contentType, TnCommand::kTypeCode);
    const auto command = decoded<TnCommand>(entries[i]);
    EXPECT_EQ(command.action(), cases[i].code);
    EXPECT_FALSE(command.restrictions());
    EXPECT_EQ(selectionShown(command), "12.3 7 | user: bob ");
  }
  const auto filtered = decoded<TnCommand>(entries.back());
  EXPECT_EQ(selectionShown(filtered), "| priority: >50 | user: alice bob | status: running ");
}

TEST_F(SupervisorPrimitivesTest, AffectedIdsComeBackAsTextsAndAFailedRequestIsReported) {
  auto* result = new TnResult;
  result->jobIdList().append(new TnJobId(12, 3));
  result->jobIdList().append(new TnJobId(7));
  start("207 message " + storedEnvelope("result", 1, result) + "\n* close\n");
  const Answer killed = callPrimitive(tnKill, "\"12.3\" 7");
  EXPECT_EQ(killed.value, "#(\"12.3\", \"7\")");
  EXPECT_TRUE(killed.reports.empty());

  const struct {
    PrimitiveBody body;
    const char* arguments;
  } failures[] = {
      {tnBlock, "12"},
      {tnModify, "#(\"Hash\", \"priority\", 5) 12"},
      {tnJobInfo, ""},
      {tnSubmit, "#(\"Hash\", \"name\", \"a\")"},
  };
  // The supervisor closes the connection, then it is gone: either way no answer is no jobs.
  for (const bool running : {true, false}) {
    if (!running) supervisor_->stop();
    for (const auto& c : failures) {
      SCOPED_TRACE(c.arguments);
      testing::internal::CaptureStdout();
      const Answer answer = callPrimitive(c.body, c.arguments);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(answer.value, "undefined");
      EXPECT_EQ(answer.reports, std::vector<std::string>{"couldn't obtain data from supervisor."});
    }
  }
}

TEST_F(SupervisorPrimitivesTest, ModifySendsTheFieldsTheirValuesAndTheSelection) {
  start("* store\n");
  ASSERT_TRUE(holds(callPrimitive(tnSubmit, "#(\"Hash\", \"name\", \"a\")").value, "\"id\", 1,"));
  const Answer modified =
      callPrimitive(tnModify, "#(\"Hash\", \"priority\", 50, \"colour\", 1, \"cpus\", 3) 1");
  EXPECT_EQ(modified.value, "#(\"1\")");
  EXPECT_TRUE(modified.reports.empty());
  const auto entries = journal(2);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].tag, TN_COMMAND_MODIFY_JOB);
  EXPECT_EQ(entries[1].contentType, TnModifyCommand::kTypeCode);
  const auto command = decoded<TnModifyCommand>(entries[1]);
  ASSERT_EQ(command.fields().count(), 2);
  EXPECT_EQ(str(command.fields().at(0)->name()), "priority");
  EXPECT_EQ(str(command.fields().at(1)->name()), "cpus");
  EXPECT_EQ(command.job().priority(), 50);
  EXPECT_EQ(command.job().cpus(), 3);
  EXPECT_FALSE(command.restrictions());
  EXPECT_EQ(selectionShown(command), "1 ");
  EXPECT_TRUE(holds(callPrimitive(tnJobInfo, "\"-user\" \"all\"").value,
                    "\"priority\", 50, \"localorder\""));
}

TEST_F(SupervisorPrimitivesTest, JobInfoQueriesTheSelectedJobs) {
  start("* store\n");
  const std::string me = str(userName());
  const struct {
    const char* arguments;
    std::string filters;
    int fields;
  } cases[] = {
      {"", "| user: " + me + " ", 0},
      {"\"-user\" \"all\"", "", 0},
      {"\"-user\" \"\"", "", 0},
      {"\"-running\" \"-pending\" \"-user\" \"alice,bob\"", "| user: alice bob | status: 320 336 ",
       0},
      {"\"-complete\" \"-none\" \"-user\" \"all\" 12 \"13\"", "| id: 12,13 | status: 16 0 ", 0},
      {"\"-long\" \">5\" \"-running\"", "| id: >5,-running | user: " + me + " ", 1},
  };
  for (const auto& c : cases) {
    const Answer answer = callPrimitive(tnJobInfo, c.arguments);
    EXPECT_EQ(answer.value, "#()") << c.arguments;
    EXPECT_TRUE(answer.reports.empty()) << c.arguments;
  }
  const auto entries = journal(std::size(cases));
  ASSERT_EQ(entries.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].arguments);
    EXPECT_EQ(entries[i].tag, 100);
    const auto query = decoded<TnQuery>(entries[i]);
    EXPECT_EQ(filtersShown(query.filterList()), cases[i].filters);
    ASSERT_EQ(query.fieldList().count(), cases[i].fields);
    if (cases[i].fields > 0) {
      EXPECT_EQ(str(query.fieldList().at(0)->name()), "subjobs");
    }
  }
}

TEST_F(SupervisorPrimitivesTest, SubmitTakesHashesAndArraysOfThemWithTheirDefaults) {
  const std::string types = makeFolder("types");
  setenv("TNPATH", types.c_str(), 1);
  makeType("types", "scene", "job_priority = 7\njob_cluster = /type\n");
  start("* store\n");
  const Answer one = callPrimitive(
      tnSubmit, "#(\"Hash\", \"name\", \"one\", \"prototype\", \"scene\", \"priority\", 2)");
  const Answer two = callPrimitive(tnSubmit, "5 #() #(#(\"Hash\", \"name\", \"two\"))");
  const Answer three = callPrimitive(
      tnSubmit, "#(\"Array\", #(\"Hash\", \"name\", \"three\"), #(\"Hash\", \"name\", \"four\"))");
  const Answer none = callPrimitive(tnSubmit, "5 \"x\"");
  EXPECT_TRUE(holds(one.value, "#(#(\"Hash\", \"id\", 1, "));
  EXPECT_TRUE(holds(one.value, "\"name\", \"one\""));
  EXPECT_TRUE(holds(two.value, "#(#(\"Hash\", \"id\", 2, "));
  EXPECT_TRUE(holds(three.value, "\"id\", 3, "));
  EXPECT_TRUE(holds(three.value, "\"id\", 4, "));
  EXPECT_EQ(none.value, "#()");

  const auto entries = journal(4);
  ASSERT_EQ(entries.size(), 4u);
  const int expectedCounts[] = {1, 1, 2, 0};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].tag, 200) << i;
    EXPECT_EQ(decoded<TnJobList>(entries[i]).count(), expectedCounts[i]) << i;
  }
  // The job's own value wins over its type's default; what it leaves unset, the type fills.
  const auto first = decoded<TnJobList>(entries[0]);
  EXPECT_EQ(str(first.at(0)->name()), "one");
  EXPECT_EQ(first.at(0)->priority(), 2);
  EXPECT_EQ(str(first.at(0)->cluster()), "/type");
  const auto pair = decoded<TnJobList>(entries[2]);
  EXPECT_EQ(str(pair.at(1)->name()), "four");

  // The kept jobs come back from job information in the order they were accepted.
  const Answer listed = callPrimitive(tnJobInfo, "\"-user\" \"all\" 2 4");
  EXPECT_TRUE(holds(listed.value, "\"name\", \"two\""));
  EXPECT_TRUE(holds(listed.value, "\"name\", \"four\""));
  EXPECT_FALSE(holds(listed.value, "\"name\", \"one\""));
  EXPECT_LT(listed.value.find("\"two\""), listed.value.find("\"four\""));
}

// References to one Hash array, in one array or as separate arguments, are one value of the
// call: the shared array is converted once, and every job it stands for is sent whole.
TEST_F(SupervisorPrimitivesTest, ASharedJobArrayIsSentWholeForEveryReference) {
  start("* store\n");
  constexpr int kJobs = 1000;
  Array* shared = newTaggedArray(kHashTag);
  appendPair(*shared, "name", newString("shared"));
  while (shared->count() < kJobs) appendPair(*shared, "notes", newString("n"));
  Array* references = newArray();
  std::vector<Value*> arguments;
  for (int i = 0; i < kJobs; ++i) {
    references->append(shared);
    arguments.push_back(shared);
  }
  Value* inOneArray[] = {references};
  EXPECT_NE(shown(tnSubmit(inOneArray, 1)), "undefined");
  EXPECT_NE(shown(tnSubmit(arguments.data(), kJobs)), "undefined");
  const auto entries = journal(2);
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) {
    const auto sent = decoded<TnJobList>(entry);
    ASSERT_EQ(sent.count(), kJobs);
    for (int i = 0; i < sent.count(); ++i) {
      ASSERT_EQ(str(sent.at(i)->name()), "shared") << i;
      ASSERT_EQ(str(sent.at(i)->notes()), "n") << i;
    }
  }
}

// 20,000 jobs share the one package Hash array of their render settings: the supervisor receives
// every job with the whole package. Where the address sanitizer slows every allocation, 5,000 jobs
// share it: twice as many as a budget that sharing spends carried whole.
TEST_F(SupervisorPrimitivesTest, JobsSharingOnePackageAreAllSentWithIt) {
  start("* store\n");
  const int jobCount = kAddressSanitizerBuilt ? 5000 : 20000;
  Array* package = newTaggedArray(kHashTag);
  for (int i = 0; i < 10; ++i) appendPair(*package, "setting", newString(TnString(i)));
  Array* jobs = newTaggedArray(kArrayTag);
  for (int i = 0; i < jobCount; ++i) {
    Array* job = newTaggedArray(kHashTag);
    appendPair(*job, "name", newString(TnString(i)));
    appendPair(*job, "package", package);
    jobs->append(job);
  }
  Value* arguments[] = {jobs};
  const Value* answer = tnSubmit(arguments, 1);
  ASSERT_TRUE(isArray(answer));
  EXPECT_EQ(asArray(answer)->count(), jobCount);
  EXPECT_TRUE(takeRuntimeErrors().empty());
  const auto entries = journal(1);
  ASSERT_EQ(entries.size(), 1u);
  const auto sent = decoded<TnJobList>(entries[0]);
  ASSERT_EQ(sent.count(), jobCount);
  const std::string settings =
      "(=(setting=0)(setting=1)(setting=2)(setting=3)(setting=4)(setting=5)(setting=6)"
      "(setting=7)(setting=8)(setting=9))";
  for (int i = 0; i < jobCount; ++i) {
    ASSERT_EQ(str(sent.at(i)->data()), settings) << i;
    ASSERT_EQ(sent.at(i)->name(), TnString(i));
  }
}

// A value that holds itself, or nests deeper than the limit, is refused with a report; nothing
// is sent.
TEST_F(SupervisorPrimitivesTest, ValuesThatHoldThemselvesAreRefusedAndNothingIsSent) {
  start("* store\n");
  Array* job = newTaggedArray(kHashTag);
  Array* children = newTaggedArray(kArrayTag);
  children->append(job);
  appendPair(*job, "children", children);
  Array* loop = newTaggedArray(kArrayTag);
  loop->append(loop);
  Array* packaged = newTaggedArray(kHashTag);
  appendPair(*packaged, "package", loop);
  Value* deep = newString("x");
  for (int i = 0; i <= kValueDepthLimit; ++i) {
    Array* next = newTaggedArray(kArrayTag);
    next->append(deep);
    deep = next;
  }
  Array* deeplyPackaged = newTaggedArray(kHashTag);
  appendPair(*deeplyPackaged, "package", deep);
  Array* work = newTaggedArray(kHashTag);
  appendPair(*work, "resultpackage", loop);
  const char* const kHoldsItself = "value refused: an array in it holds itself";
  const struct {
    PrimitiveBody body;
    Value* argument;
    const char* report;
  } cases[] = {
      {tnSubmit, job, kHoldsItself},
      {tnSubmit, packaged, kHoldsItself},
      {tnSubmit, deeplyPackaged, "value refused: its arrays nest more than 64 deep"},
      {tnReportWork, work, kHoldsItself},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    Value* arguments[] = {c.argument};
    EXPECT_EQ(shown(c.body(arguments, 1)), "undefined");
    EXPECT_EQ(takeRuntimeErrors(), std::vector<std::string>{c.report});
  }
  EXPECT_TRUE(supervisor_->journal().empty());
}

// One listed job whose package is 20,000,000 settings (100 MB, some 146 KB once deflated on the
// wire) would make 40 million Strings: the answer is refused before they are made, and the host
// lives within 2 GiB more of address space, its memory grown by little more than the reply. The
// address sanitizer reserves more address space than any limit would leave, and slows every
// allocation: there 2,000,000 settings, which pass the allowance as surely, are refused.
TEST_F(SupervisorPrimitivesTest, AnAnswerPastItsAllowanceIsRefusedAndTheHostLives) {
  const int settings = kAddressSanitizerBuilt ? 2000000 : 20000000;
  std::string package = "(=";
  package.reserve(static_cast<std::size_t>(settings) * 5 + 10);
  for (int i = 0; i < settings; ++i) package += "(k=v)";
  package += ")";
  auto* jobs = new TnJobList;
  auto* job = new TnJob;
  job->setData(TnString(package.c_str(), static_cast<int32_t>(package.size())));
  jobs->append(job);
  package = std::string();
  start("* bytes " + storedEnvelope("big", 1, jobs) + "\n");
  const ChildAnswer answer = callInChild(tnJobInfo, "\"-user\" \"all\"", int64_t{2} << 30);
  EXPECT_TRUE(answer.lived);
  EXPECT_TRUE(answer.undefinedAnswer);
  EXPECT_EQ(std::string(answer.report),
            "answer refused: its values would take more memory than the bytes that brought it "
            "allow");
  EXPECT_LT(answer.peakGrowthKb, 768 * 1024);
}

// 100,000 listed jobs, each with a package of ten settings, all alike but for their names, ids
// and frames: far more values than the allowance's fixed part (some 7.5 KB of values a job), and
// all of them come back. Where the address sanitizer slows every allocation, 30,000 jobs still
// make more than three times the fixed part.
TEST_F(SupervisorPrimitivesTest, AnHonestLargeListingComesBackWhole) {
  const int jobCount = kAddressSanitizerBuilt ? 30000 : 100000;
  auto* jobs = new TnJobList;
  for (int i = 0; i < jobCount; ++i) {
    auto* job = new TnJob;
    job->setId(i + 1).setName(TnString(("shot_" + std::to_string(i)).c_str()));
    job->setUser(TnString("artist")).setStatus(TnStatus(TN_STATUS_PENDING));
    std::string package = "(=(frame=" + std::to_string(i) + ")";
    for (int k = 1; k < 10; ++k) package += "(setting" + std::to_string(k) + "=on)";
    job->setData(TnString((package + ")").c_str()));
    jobs->append(job);
  }
  start("* bytes " + storedEnvelope("listing", 1, jobs) + "\n");
  const ChildAnswer answer = callInChild(tnJobInfo, "\"-user\" \"all\"", int64_t{8} << 30);
  EXPECT_TRUE(answer.lived);
  EXPECT_EQ(answer.elements, jobCount);
  EXPECT_EQ(std::string(answer.report), "");
}

// A package text of `count` settings "(key=value)" as the plug-in writes a Hash array.
std::string settingsPackage(int count, const std::string& key, const std::string& value) {
  std::string package = "(=";
  for (int i = 0; i < count; ++i) {
    package += "(" + key + std::to_string(i) + "=" + value + std::to_string(i) + ")";
  }
  return package + ")";
}

// The package of a wedge job: a camera and an explicit list of 300 frames, 1, 5, 9, ... 1197.
std::string frameListPackage() {
  std::string package = "(=(camera=cam1)(frames=";
  for (int frame = 1; frame < 1200; frame += 4) package += "(=" + std::to_string(frame) + ")";
  return package + "))";
}

// `count` jobs as a supervisor lists them, numbered from 1, each filled by `fill` with its number.
TnJobList* listedJobs(int count, const std::function<void(TnJob&, int)>& fill) {
  auto* jobs = new TnJobList;
  for (int i = 0; i < count; ++i) {
    auto* job = new TnJob;
    job->setId(i + 1).setUser(TnString("artist")).setDomain(TnString("studio"));
    job->setStatus(TnStatus(TN_STATUS_PENDING)).setPriority(50).setCpus(1);
    fill(*job, i);
    jobs->append(job);
  }
  return jobs;
}

// Honest listings of 20,000 jobs in the shapes an artist's jobs take come back whole, and with
// "-long" each job with its subjob: however well alike jobs deflate on the wire, their values are
// charged what they take, not more. Where the address sanitizer slows every allocation, 1,000
// jobs of each, which pass through the same conversions.
TEST_F(SupervisorPrimitivesTest, HonestListingsOfEveryShapeComeBackWhole) {
  const int jobCount = kAddressSanitizerBuilt ? 1000 : 20000;
  const std::string preset = settingsPackage(120, "render_option_", "value_");
  const std::string shortSettings = settingsPackage(200, "p", "");
  const std::string frames = frameListPackage();
  const struct {
    const char* shape;
    std::function<void(TnJob&, int)> fill;
  } shapes[] = {
      {"alike but for their ids",
       [](TnJob& job, int) {
         job.setName(TnString("wedge")).setData(TnString("(=(camera=cam1)(frames=1-100))"));
       }},
      {"distinct names, cameras and frame ranges",
       [](TnJob& job, int i) {
         const std::string n = std::to_string(i);
         job.setName(TnString(("shot_" + n).c_str()));
         job.setData(
             TnString(("(=(camera=cam_" + n + ")(frames=" + n + "-" + std::to_string(i + 99) + "))")
                          .c_str()));
       }},
      {"no package", [](TnJob& job, int) { job.setName(TnString("render")); }},
      {"the same 200 short settings",
       [&](TnJob& job, int) {
         job.setName(TnString("wedge")).setData(TnString(shortSettings.c_str()));
       }},
      {"a 120-setting render preset",
       [&](TnJob& job, int) { job.setName(TnString("wedge")).setData(TnString(preset.c_str())); }},
      {"a list of 300 frames",
       [&](TnJob& job, int) { job.setName(TnString("wedge")).setData(TnString(frames.c_str())); }},
  };
  for (const auto& shape : shapes) {
    for (const bool withSubjobs : {false, true}) {
      const auto fill = [&shape, withSubjobs](TnJob& job, int i) {
        shape.fill(job, i);
        if (!withSubjobs) return;
        auto* subjob = new TnSubjob;
        subjob->setId(0).setPid(job.id()).setHost(TnString("node7"));
        subjob->setStatus(TnStatus(TN_STATUS_PENDING));
        job.subjobs().append(subjob);
      };
      start("* bytes " + storedEnvelope("listing", 1, listedJobs(jobCount, fill)) + "\n");
      const char* arguments = withSubjobs ? "\"-user\" \"all\" \"-long\"" : "\"-user\" \"all\"";
      SCOPED_TRACE(std::string(shape.shape) + ", " + arguments);
      const ChildAnswer answer = callInChild(tnJobInfo, arguments, int64_t{8} << 30);
      EXPECT_TRUE(answer.lived);
      EXPECT_EQ(answer.elements, jobCount);
      EXPECT_EQ(std::string(answer.report), "");
    }
  }
}

// One submission of 5,000 wedge jobs, each package naming the same 300 frames: the supervisor
// keeps them all, and the script gets every one whole with its id. Where the address sanitizer
// slows every allocation, 1,000 jobs.
TEST_F(SupervisorPrimitivesTest, AWedgeSubmissionComesBackWhole) {
  start("* store\n");
  const int jobCount = kAddressSanitizerBuilt ? 1000 : 5000;
  Array* jobs = newTaggedArray(kArrayTag);
  for (int i = 0; i < jobCount; ++i) {
    Array* frames = newTaggedArray(kArrayTag);
    for (int frame = 1; frame < 1200; frame += 4) frames->append(newString(TnString(frame)));
    Array* package = newTaggedArray(kHashTag);
    appendPair(*package, "camera", newString("cam1"));
    appendPair(*package, "frames", frames);
    Array* job = newTaggedArray(kHashTag);
    appendPair(*job, "name", newString("wedge"));
    appendPair(*job, "priority", newInteger(50));
    appendPair(*job, "cpus", newInteger(1));
    appendPair(*job, "package", package);
    jobs->append(job);
  }
  const ChildAnswer answer = callInChild(tnSubmit, {jobs}, int64_t{8} << 30);
  EXPECT_TRUE(answer.lived);
  EXPECT_EQ(answer.elements, jobCount);
  EXPECT_TRUE(answer.numberedFromOne);
  EXPECT_GT(answer.fewestInAnElement, 3);
  EXPECT_EQ(std::string(answer.report), "");
  const auto entries = journal(1);
  ASSERT_EQ(entries.size(), 1u);
  const auto sent = decoded<TnJobList>(entries[0]);
  ASSERT_EQ(sent.count(), jobCount);
  EXPECT_EQ(str(sent.at(jobCount - 1)->data()), frameListPackage());
}

void SupervisorPrimitivesTest::startAcceptingWithAHugeSecondJob() {
  std::string huge = "(=";
  for (int i = 0; i < 2000000; ++i) huge += "(k=v)";
  huge += ")";
  const std::function<void(TnJob&, int)> fill = [&huge](TnJob& job, int i) {
    job.setName(TnString("wedge"));
    if (i == 1) job.setData(TnString(huge.c_str()));
  };
  start("* bytes " + storedEnvelope("accepted", 1, listedJobs(3, fill)) + "\n");
}

// The supervisor took the jobs, so their submission is never reported as failed: an answer whose
// values would pass what it may take gives each job from there on by its id alone, after a
// warning.
TEST_F(SupervisorPrimitivesTest, SubmittedJobsPastTheAllowanceAreGivenByTheirIds) {
  startAcceptingWithAHugeSecondJob();
  testing::internal::CaptureStdout();
  const Answer answer = callPrimitive(tnSubmit, "#(\"Hash\", \"name\", \"wedge\")");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(answer.reports, std::vector<std::string>{});
  EXPECT_TRUE(holds(answer.value, "#(#(\"Hash\", \"id\", 1, \"pid\", "));
  EXPECT_TRUE(holds(answer.value, "), #(\"Hash\", \"id\", 2), #(\"Hash\", \"id\", 3))"));
  EXPECT_EQ(out,
            "WARNING: 3 jobs were submitted; 2 of them are given by their ids alone: their other "
            "fields would take more memory than the answer that brought them allows.\n");
  EXPECT_EQ(journal(1).size(), 1u);
}

// What a submission's answer may take besides its arrival is what the records sent took: a value
// no job field reads widens nothing, however often it references one long String (here a note
// referencing a 10,000-byte String 200,000 times, 1.6 MB in the host). The answer above gives
// jobs 2 and 3 by their ids all the same, and the host grows about as much as without the note.
TEST_F(SupervisorPrimitivesTest, ValuesNoJobFieldReadsWidenNoAnswer) {
  startAcceptingWithAHugeSecondJob();
  Array* plain = newTaggedArray(kHashTag);
  appendPair(*plain, "name", newString("wedge"));
  Array* noted = newTaggedArray(kHashTag);
  appendPair(*noted, "name", newString("wedge"));
  Array* note = newArray();
  Value* text = newString(std::string(10000, 'n').c_str());
  for (int i = 0; i < 200000; ++i) note->append(text);
  appendPair(*noted, "note", note);
  const ChildAnswer withoutNote = callInChild(tnSubmit, {plain}, int64_t{2} << 30);
  const ChildAnswer withNote = callInChild(tnSubmit, {noted}, int64_t{2} << 30);
  for (const ChildAnswer* answer : {&withoutNote, &withNote}) {
    EXPECT_TRUE(answer->lived);
    EXPECT_EQ(answer->elements, 3);
    EXPECT_TRUE(answer->numberedFromOne);
    EXPECT_EQ(answer->idsAlone, 2);
  }
  EXPECT_LT(withNote.peakGrowthKb, withoutNote.peakGrowthKb + 16 * 1024);
}

TEST_F(SupervisorPrimitivesTest, JobConfigAnswersTheTypesValueAsTextOrPath) {
  const std::string types = makeFolder("types");
  setenv("TNPATH", types.c_str(), 1);
  const std::string scene = makeType("types", "scene", "job_priority = 7\ngui_icon = icon.png\n");
  const struct {
    const char* arguments;
    std::string value;
  } cases[] = {
      {"\"scene\" \"job_priority\" 0", "\"7\""},
      {"\"scene\" \"gui_icon\" 1", "\"" + scene + "/icon.png\""},
      {"\"scene\" \"absent\" 0 \"ignored\"", "\"\""},
      {"\"elsewhere\" \"job_priority\" 0", "\"\""},
  };
  for (const auto& c : cases) {
    const Answer answer = callPrimitive(tnJobConfig, c.arguments);
    EXPECT_EQ(answer.value, c.value) << c.arguments;
    EXPECT_TRUE(answer.reports.empty()) << c.arguments;
  }
}

}  // namespace

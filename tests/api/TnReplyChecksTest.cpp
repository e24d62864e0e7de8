/*
 * Builds decoded replies in memory, runs each reply check with stdout captured, and compares four
 * things: the result, what moved into the caller's container, the printed lines and the last-error
 * record. Some checks print an ERROR line ending in the type code of the content they received.
 * Others print nothing and record a code instead. The result checks choose the content kind they
 * expect from the peer version set on the reply. Because the checks write the shared last-error
 * record, the fixture resets it before and after every test.
 */
#include "api/TnReplyChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/TnLastError.h"
#include "api/TnResultChecks.h"
#include "core/TnErr.h"
#include "core/TnError.h"
#include "core/TnErrorTable.h"
#include "core/TnFileList.h"
#include "core/TnStringList.h"
#include "model/farm/TnHost.h"
#include "model/farm/TnResult.h"
#include "model/job/TnJob.h"
#include "support/TnFormTesting.h"

namespace {

// A reply as the client decodes it: tag, and a content the reply owns.
TnMessage replyOf(int32_t tag, TnPack* content) {
  TnMessage reply(tag);
  // A null content leaves the reply with none, which the checks treat as a blank reply.
  if (content != nullptr) reply.setContent(content);
  return reply;
}

TnStringList* listOf(std::initializer_list<const char*> texts) {
  auto* list = new TnStringList();
  for (const char* text : texts) list->append(new TnString(text));
  return list;
}

std::string printed(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

class ReplyChecksTest : public testing::Test {
 protected:
  // Starting from a default record makes lastError().number() read 0 until a check fails in a way
  // that records.
  void SetUp() override { lastError() = TnErr(); }
  void TearDown() override { lastError() = TnErr(); }

  // Fresh for each test; elements taken in one step stay for the later steps of the same test.
  TnStringList out_;
};

TEST_F(ReplyChecksTest, PlainListTakesEveryElementWhateverTheTag) {
  // The element already present shows that taking appends rather than replacing, so "b" ends at
  // index 2.
  out_.append(new TnString("before"));
  TnMessage reply = replyOf(TN_REPLY_ERROR, listOf({"a", "b"}));
  // A plain list is taken even under an error tag, and nothing is printed.
  EXPECT_EQ(printed([&] { EXPECT_TRUE(takePlainList(reply, out_)); }), "");
  ASSERT_EQ(out_.count(), 3);
  EXPECT_EQ(str(*out_.at(2)), "b");
  // The taken elements belong to the caller now: the reply deletes none of them.
  EXPECT_EQ(static_cast<TnStringList*>(reply.content())->count(), 0);

  // An empty list is still a success: it adds nothing and leaves the last error at 0.
  TnMessage empty = replyOf(TN_REPLY_OK, listOf({}));
  EXPECT_TRUE(takePlainList(empty, out_));
  EXPECT_EQ(out_.count(), 3);
  EXPECT_EQ(lastError().number(), 0);
}

TEST_F(ReplyChecksTest, PlainListRefusalsPrintTheirLines) {
  TnMessage blank = replyOf(TN_REPLY_OK, nullptr);
  EXPECT_EQ(printed([&] { EXPECT_FALSE(takePlainList(blank, out_)); }),
            "ERROR: data returned blank\n");
  // An error record under a success tag, and a list of another kind: refused before any element
  // moves.
  TnMessage error = replyOf(TN_REPLY_OK, new TnError(tn("x")));
  // The number after the dash is the type code of the content received, here that of an error
  // record.
  EXPECT_EQ(printed([&] { EXPECT_FALSE(takePlainList(error, out_)); }),
            "ERROR: list object returned invalid. - 52\n");
  auto* files = new TnFileList();
  files->append(new TnFile());
  TnMessage other = replyOf(TN_REPLY_OK, files);
  EXPECT_EQ(printed([&] { EXPECT_FALSE(takePlainList(other, out_)); }),
            "ERROR: list object returned invalid. - " + std::to_string(files->typeCode()) + "\n");
  // The refused list keeps its element and out_ stays empty; these refusals print a line but never
  // touch the last-error record.
  EXPECT_EQ(files->count(), 1);
  EXPECT_EQ(out_.count(), 0);
  EXPECT_EQ(lastError().number(), 0);
}

TEST_F(ReplyChecksTest, ErrorRepliesFillTheLastErrorRecord) {
  const struct {
    TnPack* content;
    int32_t number;
    const char* message;
  } cases[] = {
      {new TnError(tn("no such job")), TN_ERR_TEXT, "no such job"},
      {&(new TnErr(TN_ERR_ACCESS_DENIED))->setValue(tn("ERROR"), tn("kept")), TN_ERR_ACCESS_DENIED,
       "access denied"},
      {nullptr, TN_ERR_UNSPECIFIED, "unspecifed error"},
      {listOf({"not", "an", "error"}), TN_ERR_UNSPECIFIED, "unspecifed error"},
  };
  for (const auto& c : cases) {
    TnMessage reply = replyOf(TN_REPLY_ERROR, c.content);
    // Error replies print nothing; the detail goes only to the last-error record.
    EXPECT_EQ(printed([&] { EXPECT_FALSE(takeErrorAwareList(reply, out_)); }), "");
    EXPECT_EQ(lastError().number(), c.number);
    TnString message;
    EXPECT_EQ(str(lastError().message(message)), c.message);
  }
  EXPECT_EQ(out_.count(), 0);
}

TEST_F(ReplyChecksTest, SubmissionListPrintsNothingAndSetsCodes) {
  // A refusal tag carrying an error record is read like an error reply and gives TN_ERR_TEXT.
  TnMessage refused = replyOf(TN_REPLY_REFUSED, new TnError(tn("queue closed")));
  TnMessage blank = replyOf(TN_REPLY_OK, nullptr);
  TnMessage wrong = replyOf(TN_REPLY_OK, new TnError(tn("x")));
  // Each failure overwrites the code of the one before, so the code is checked after each step
  // inside the capture.
  const std::string out = printed([&] {
    EXPECT_FALSE(takeSubmissionList(refused, out_));
    EXPECT_EQ(lastError().number(), TN_ERR_TEXT);
    EXPECT_FALSE(takeSubmissionList(blank, out_));
    EXPECT_EQ(lastError().number(), TN_ERR_DATA_BLANK);
    EXPECT_FALSE(takeSubmissionList(wrong, out_));
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(lastError().number(), TN_ERR_WRONG_CONTENT);
  TnString id;
  // The wrong-content record stores the received type code as its ID value: 52 for an error
  // record, as printed by takePlainList above.
  ASSERT_NE(lastError().values().get(tn("ID"), id), nullptr);
  EXPECT_EQ(str(id), "52");

  // A success leaves the last failure in place.
  TnMessage accepted = replyOf(TN_REPLY_OK, listOf({"job"}));
  EXPECT_TRUE(takeSubmissionList(accepted, out_));
  EXPECT_EQ(out_.count(), 1);
  EXPECT_EQ(lastError().number(), TN_ERR_WRONG_CONTENT);
}

TEST_F(ReplyChecksTest, ConfigurationAndAcknowledgements) {
  auto* sent = new TnConfig();
  sent->setValue(tn("k"), tn("v"));
  TnMessage good = replyOf(TN_REPLY_OK, sent);
  TnConfig config;
  // Keys of the received config become readable through config.
  EXPECT_TRUE(takeConfiguration(good, config));
  EXPECT_EQ(str(config.value(tn("k"))), "v");

  TnMessage list = replyOf(TN_REPLY_OK, listOf({"a"}));
  TnMessage blank = replyOf(TN_REPLY_OK, nullptr);
  // A list where a config is expected prints its type code, and a blank reply prints the blank
  // line, in call order.
  EXPECT_EQ(printed([&] {
              EXPECT_FALSE(takeConfiguration(list, config));
              EXPECT_FALSE(takeConfiguration(blank, config));
            }),
            "ERROR: config object returned invalid. - 55\nERROR: data returned blank\n");
  // An error reply records its text's code, just as with the list checks.
  TnMessage error = replyOf(TN_REPLY_ERROR, new TnError(tn("denied")));
  EXPECT_FALSE(takeConfiguration(error, config));
  EXPECT_EQ(lastError().number(), TN_ERR_TEXT);

  // These messages carry no content: acknowledgedOk accepts only the OK tag, while
  // acknowledgedUnlessFailed rejects both the refusal and the error tag.
  const TnMessage ok(TN_REPLY_OK), refusedTag(TN_REPLY_REFUSED), errorTag(TN_REPLY_ERROR);
  EXPECT_TRUE(acknowledgedOk(ok));
  EXPECT_FALSE(acknowledgedOk(errorTag));
  EXPECT_TRUE(acknowledgedUnlessFailed(ok));
  EXPECT_FALSE(acknowledgedUnlessFailed(refusedTag));
  EXPECT_FALSE(acknowledgedUnlessFailed(errorTag));
}

}  // namespace

namespace {

// The result checks read this version to choose between a TnResult and the older bare id or name
// lists.
TnMessage versionedReply(int32_t version, TnPack* content) {
  TnMessage reply = replyOf(TN_REPLY_OK, content);
  reply.setVersion(version);
  return reply;
}

TEST_F(ReplyChecksTest, CommandResultsByPeerVersion) {
  auto* result = new TnResult();
  result->jobIdList().append(new TnJobId(5));
  result->workIdList().append(new TnWorkId(5));
  // At 530 a TnResult is expected, and both of its id lists are taken.
  TnMessage newer = versionedReply(530, result);
  TnResult taken;
  EXPECT_TRUE(takeCommandResult(newer, taken, false));
  EXPECT_EQ(taken.jobIdList().count(), 1);
  EXPECT_EQ(taken.workIdList().count(), 1);

  // Version 531 follows the same path, so a host list there is refused and its type code is
  // printed.
  TnMessage wrongKind = versionedReply(531, new TnHostList());
  TnMessage blank = versionedReply(530, nullptr);
  EXPECT_EQ(printed([&] {
              EXPECT_FALSE(takeCommandResult(wrongKind, taken, false));
              EXPECT_FALSE(takeCommandResult(blank, taken, false));
            }),
            "ERROR: report object returned invalid. - " + std::to_string(TnHostList::kTypeCode) +
                "\nERROR: data returned blank\n");

  // An older peer answers with bare id lists; work ids count only where asked for, and any other
  // content is success with nothing taken.
  auto* works = new TnWorkIdList();
  works->append(new TnWorkId(9));
  TnMessage olderWorks = versionedReply(529, works);
  TnResult older;
  // The same reply serves both calls: with the flag false nothing moves out of it, so the second
  // call with true still finds the work id.
  EXPECT_TRUE(takeCommandResult(olderWorks, older, false));
  EXPECT_EQ(older.workIdList().count(), 0);
  EXPECT_TRUE(takeCommandResult(olderWorks, older, true));
  EXPECT_EQ(older.workIdList().count(), 1);
  auto* jobs = new TnJobIdList();
  jobs->append(new TnJobId(3));
  jobs->append(new TnJobId(4));
  TnMessage olderJobs = versionedReply(529, jobs);
  // With the flag false, job ids are taken all the same.
  EXPECT_TRUE(takeCommandResult(olderJobs, older, false));
  EXPECT_EQ(older.jobIdList().count(), 2);
  TnMessage olderOther = versionedReply(529, listOf({"x"}));
  EXPECT_TRUE(takeCommandResult(olderOther, older, false));
}

TEST_F(ReplyChecksTest, HostResultsByPeerVersion) {
  auto* result = new TnResult();
  result->hostnameList().append(new TnHostName(TnString("render01")));
  TnMessage newer = versionedReply(530, result);
  TnHostNameList hosts;
  // The newer peer sends names inside a TnResult and the older one a bare TnHostNameList; both
  // append, giving render01 then render02.
  EXPECT_TRUE(takeHostResult(newer, hosts));
  auto* list = new TnHostNameList();
  list->append(new TnHostName(TnString("render02")));
  TnMessage older = versionedReply(529, list);
  EXPECT_TRUE(takeHostResult(older, hosts));
  ASSERT_EQ(hosts.count(), 2);
  EXPECT_EQ(str(hosts.at(1)->host()), "render02");

  // Each version refuses the other's form, printing the received type code (188 for the TnResult),
  // while the blank reply fails without printing anything.
  TnMessage newerWrong = versionedReply(530, new TnHostNameList());
  TnMessage olderWrong = versionedReply(529, new TnResult());
  TnMessage blank = versionedReply(530, nullptr);
  EXPECT_EQ(printed([&] {
              EXPECT_FALSE(takeHostResult(newerWrong, hosts));
              EXPECT_FALSE(takeHostResult(olderWrong, hosts));
              EXPECT_FALSE(takeHostResult(blank, hosts));
            }),
            "ERROR: result object returned invalid. - " +
                std::to_string(TnHostNameList().typeCode()) +
                "\nERROR: list object returned invalid. - 188\n");
  // None of the three refusals added to hosts.
  EXPECT_EQ(hosts.count(), 2);
}

// A result with its fault list, or a list of hosts, where the supervisor should have answered
// with jobs: refused before any element moves, with the type in the last-error record.
TEST_F(ReplyChecksTest, ErrorsOrOtherListsInsteadOfJobsAreRefused) {
  auto* result = new TnResult();
  result->faultList().append(new TnFault());
  auto* hosts = new TnHostList();
  hosts->append(new TnHost());
  // Each content holds one element, so an empty jobs list shows that nothing moved before the
  // refusal.
  for (TnPack* content : std::initializer_list<TnPack*>{result, hosts}) {
    TnMessage reply = replyOf(TN_REPLY_OK, content);
    TnJobList jobs;
    EXPECT_FALSE(takeSubmissionList(reply, jobs));
    EXPECT_EQ(lastError().number(), TN_ERR_WRONG_CONTENT);
    EXPECT_EQ(jobs.count(), 0);
  }
}

}  // namespace

// Command names, typed id texts, and what the supervisor receives from commands, bumps,
// password orders and administration requests; older peers' answers to commands.
#include "api/TnCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/TnAdminRequests.h"
#include "api/TnIdTexts.h"
#include "api/TnLastError.h"
#include "api/TnLocalIdentity.h"
#include "api/TnQueries.h"
#include "core/TnError.h"
#include "core/TnIntro.h"
#include "model/farm/TnBumpCommand.h"
#include "model/farm/TnOrder.h"
#include "support/TnApiWorld.h"
#include "support/TnJournalRecords.h"

namespace {

const char* const kPasswordKey =
    "0000c353:26fa224336c78916b0c368a1c49618ed1ebb60dc03ddaac95a72e9e7c2fad42d";

// Redirects standard output only while `run` executes and returns what it printed, so a test can
// check the error lines the library writes there.
std::string captured(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

// Joins the list's items with single spaces, each printed through its `operator<<`; an empty list
// gives "", which is how the id-text cases below spell "nothing parsed".
template <class L>
std::string texts(const L& list) {
  std::ostringstream out;
  for (int i = 0; i < list.count(); ++i) out << (i > 0 ? " " : "") << *list.at(i);
  return out.str();
}

// Names must match exactly: lower case, a trailing blank and an unknown name all give 0, the same
// as the empty name. Two different names can share a code, as `TN_ADMIN_ORDER_ACTION_SET` and
// `TN_REVERSE` both give 1.
TEST(CommandCodeTest, NamesGiveTheirCodesExactly) {
  const struct {
    const char* name;
    int32_t code;
  } cases[] = {
      {"TN_COMMAND_REMOVE_JOB", 201},
      {"TN_COMMAND_KILL_JOB", 207},
      {"TN_COMMAND_RESET_JOB", 231},
      {"TN_COMMAND_RETRY_WORK", 604},
      {"TN_COMMAND_RETIRE_WORK", 615},
      {"TN_ADMIN_ORDER_ACTION_SET", 1},
      {"TN_REVERSE", 1},
      {"TN_ADMIN_ORDER_ACTION_UPDATE_WORKERS", 10},
      {"tn_command_kill_job", 0},
      {"TN_COMMAND_KILL_JOB ", 0},
      {"TN_COMMAND_INTERRUPT_JOB", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(commandCode(TnString(c.name)), c.code) << c.name;
}

// Every text goes through all three parsers, so each row states what the subjob, work and callback
// parsers make of it. For example, "1-3.0-1" expands as the ranges 1 to 3 by 0 to 1 into six
// subjob ids and is refused by the other two parsers.
TEST(IdTextTest, EachParserReadsItsOwnFormAndRefusesTheOthers) {
  const struct {
    const char* text;
    const char* subjobs;
    const char* works;
    const char* callbacks;
  } cases[] = {
      {"1-3.0-1", "1.0 1.1 2.0 2.1 3.0 3.1", "", ""},
      {"7", "7", "7", "7"},
      {"7^2.1", "", "", "7^2"},
      {"5:frame_9", "", "5:frame_9", ""},
      {"5:", "", "5", ""},
      {"5:a.b^c", "", "5:a.b^c", ""},
      {"4^2", "", "", "4^2"},
      {"4:1^2", "", "4:1^2", ""},
      {"4^1-2x1", "", "", "4^1 4^2"},
      {"2,1.", "2 1", "", ""},
      {".3", "", "", ""},
      {"", "", "", ""},
      {"x.1", "", "", ""},
      // More ids than one id text may name: none at all.
      {"1-1000.1-1001", "", "", ""},
  };
  for (const auto& c : cases) {
    TnJobIdList jobs;
    parseSubjobSpec(tn(c.text), jobs);
    EXPECT_EQ(texts(jobs), c.subjobs) << c.text;
    TnWorkIdList works;
    parseWorkSpec(tn(c.text), works);
    EXPECT_EQ(texts(works), c.works) << c.text;
    TnCallbackIdList callbacks;
    parseCallbackSpec(tn(c.text), callbacks);
    EXPECT_EQ(texts(callbacks), c.callbacks) << c.text;
  }
  // A bare job number read as a work id has no work part: its work id is -1 and its name is empty,
  // although it prints as "7" in the table above.
  TnWorkIdList works;
  parseWorkSpec(tn("5"), works);
  ASSERT_EQ(works.count(), 1);
  EXPECT_EQ(works.at(0)->workId(), -1);
  EXPECT_EQ(works.at(0)->name().length(), 0);
}

// Clears the last error before and after each test, so an error left by one test cannot satisfy or
// spoil another test's check of `lastError()`.
class CommandsTest : public ApiWorld {
 protected:
  void SetUp() override {
    ApiWorld::SetUp();
    lastError() = TnErr();
  }
  void TearDown() override {
    lastError() = TnErr();
    ApiWorld::TearDown();
  }

  void start(const std::string& script, const std::string& settings = "") {
    supervisor_ = std::make_unique<SupervisorProcess>(on("127.0.0.1", 0, script));
    ASSERT_TRUE(supervisor_->started());
    configure("127.0.0.1", supervisor_->port(), settings);
  }
  // Encodes a message with the given protocol version and content, writes its bytes to the test
  // folder under `name`, and returns the script action that makes the supervisor answer with that
  // stored message. The lambda copies each encoded chunk into a string.
  std::string storedAs(const std::string& name, int32_t version, TnPack* content) const {
    TnMessage message(1);
    message.setVersion(version);
    message.setContent(content);
    return "message " + folder_.write(name, encodeBinary(message, [](const char* b, int64_t n) {
                                        return std::string(b, static_cast<size_t>(n));
                                      }));
  }

  std::unique_ptr<SupervisorProcess> supervisor_;
};

// These codes, 0 among them, are refused on the client side: each call prints an unknown-command
// error and returns false, and the empty journal proves that none reached the supervisor.
TEST_F(CommandsTest, UnknownActionsAreRefusedBeforeAnythingIsSent) {
  start("* reply 1\n");
  for (const int32_t code : {212, 218, 222, 228, 603, 0, 803}) {
    TnCommand command(code);
    TnResult result;
    const std::string out = captured([&] { EXPECT_FALSE(sendCommand(command, result)); });
    EXPECT_NE(out.find("ERROR: unknown command: " + std::to_string(code) + "\n"), std::string::npos)
        << out;
  }
  EXPECT_TRUE(supervisor_->journal().empty());
}

// The single stored reply carries one job id, one work id and one callback id, so every wrapper,
// whatever its kind, gets back the id it expects from the same answer.
TEST_F(CommandsTest, WrappersSendTheirCodesAndBumpsTravelAsBumpCommands) {
  auto* reply = new TnResult();
  reply->jobIdList().append(new TnJobId(3));
  reply->workIdList().append(new TnWorkId(3, tn("w")));
  reply->callbackIdList().append(new TnCallbackId(3, 1));
  start("* " + storedAs("result", 530, reply) + "\n");
  using JobCall = bool (*)(TnCommand&, TnJobIdList&);
  using WorkCall = bool (*)(TnCommand&, TnWorkIdList&);
  // `bumpTop` and `bumpBottom` both travel under code 223. `bumpBottom` is the sixteenth job call,
  // which is why `journal[15]` is checked for the bottom direction further down.
  const std::vector<std::pair<JobCall, int32_t>> jobCalls = {
      {remove, 201},  {kill, 207},    {interrupt, 208}, {preempt, 209},
      {block, 210},   {unblock, 215}, {suspend, 216},   {resume, 217},
      {requeue, 219}, {retry, 220},   {migrate, 224},   {shove, 225},
      {retire, 227},  {reset, 231},   {bumpTop, 223},   {bumpBottom, 223}};
  const std::vector<std::pair<WorkCall, int32_t>> workCalls = {
      {retryWork, 604},   {killWork, 605},     {blockWork, 608}, {unblockWork, 610},
      {requeueWork, 613}, {completeWork, 614}, {retireWork, 615}};
  // Collects the code of every request in the order it is sent; the journal must record them in
  // the same order.
  std::vector<int> expected;
  TnCommand command;
  command.jobIdList().append(new TnJobId(3));
  for (const auto& [call, code] : jobCalls) {
    TnJobIdList ids;
    EXPECT_TRUE(call(command, ids));
    EXPECT_EQ(texts(ids), "3") << code;
    expected.push_back(code);
  }
  for (const auto& [call, code] : workCalls) {
    TnWorkIdList ids;
    EXPECT_TRUE(call(command, ids));
    EXPECT_EQ(texts(ids), "3:w") << code;
    expected.push_back(code);
  }
  TnCallbackIdList callbacks;
  EXPECT_TRUE(callbackCommand(command, callbacks));
  EXPECT_EQ(texts(callbacks), "3^1");
  expected.push_back(802);
  // The caller's command carries the last code it was sent with.
  EXPECT_EQ(command.action(), 802);

  // Sending the bump-top action through plain `sendCommand` still travels as a bump command,
  // carrying its direction, its action and the job id 9, as the last journal entry shows.
  TnCommand top(TN_COMMAND_BUMP_JOB_TOP);
  top.jobIdList().append(new TnJobId(9));
  TnResult result;
  EXPECT_TRUE(sendCommand(top, result));
  EXPECT_EQ(texts(result.callbackIdList()), "3^1");
  expected.push_back(223);

  const auto journal = supervisor_->waitForJournal(expected.size());
  ASSERT_EQ(journal.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(journal[i].tag, expected[i]) << i;
  const auto bottom = decoded<TnBumpCommand>(journal[15]);
  EXPECT_EQ(bottom.direction(), TN_BUMP_BOTTOM);
  EXPECT_EQ(journal[15].contentType, TnBumpCommand::kTypeCode);
  const auto bumped = decoded<TnBumpCommand>(journal.back());
  EXPECT_EQ(bumped.direction(), TN_BUMP_TOP);
  EXPECT_EQ(bumped.action(), TN_COMMAND_BUMP_JOB_TOP);
  EXPECT_EQ(texts(bumped.jobIdList()), "9");
}

// Version 529 replies hold a bare list rather than a result. An empty work list answering 802
// yields no callbacks, and an intro answering 210 is not a job list, yet `block` still succeeds
// and `jobs` keeps the one id from `kill`.
TEST_F(CommandsTest, OlderPeersAnswerWithBareIdLists) {
  auto* workIds = new TnWorkIdList();
  workIds->append(new TnWorkId(4, tn("f1")));
  auto* jobIds = new TnJobIdList();
  jobIds->append(new TnJobId(4, 2));
  auto* hosts = new TnHostNameList();
  hosts->append(new TnHostName(tn("old1")));
  start("605 " + storedAs("work", 529, workIds) + "\n802 " +
        storedAs("work2", 529, new TnWorkIdList()) + "\n207 " + storedAs("jobs", 529, jobIds) +
        "\n210 " + storedAs("other", 529, new TnIntro(tn("x"))) + "\n1030 " +
        storedAs("hosts", 529, hosts) + "\n");
  TnCommand command;
  TnWorkIdList works;
  EXPECT_TRUE(killWork(command, works));
  EXPECT_EQ(texts(works), "4:f1");
  TnCallbackIdList callbacks;
  EXPECT_TRUE(callbackCommand(command, callbacks));
  EXPECT_EQ(callbacks.count(), 0);
  TnJobIdList jobs;
  EXPECT_TRUE(kill(command, jobs));
  EXPECT_EQ(texts(jobs), "4.2");
  EXPECT_TRUE(block(command, jobs));
  EXPECT_EQ(jobs.count(), 1);
  // Host requests too: a bare list of host names.
  TnHostNameList names;
  EXPECT_TRUE(request1030(command, names));
  ASSERT_EQ(names.count(), 1);
  EXPECT_EQ(str(names.at(0)->host()), "old1");
}

// With a key configured, the order names the local user and domain, and neither the password field
// nor the raw bytes sent contain the plain "secret".
TEST_F(CommandsTest, PasswordOrdersTravelEncryptedAndOnlyWithAKey) {
  start("1011 reply 1\n", std::string("tn_password_key = ") + kPasswordKey + "\n");
  EXPECT_TRUE(setPassword(TnString(), TnString(), tn("secret")));
  const auto journal = supervisor_->waitForJournal(1);
  ASSERT_EQ(journal.size(), 1u);
  const auto order = decoded<TnAdminOrder>(journal[0]);
  EXPECT_EQ(order.userName(), userName());
  EXPECT_EQ(order.userDomain(), domainName());
  EXPECT_GT(order.password().length(), 0);
  EXPECT_EQ(str(order.password()).find("secret"), std::string::npos);
  EXPECT_EQ(journal[0].content.find("secret"), std::string::npos);

  // Reconfiguring without `tn_password_key` makes the next order fail locally with an error naming
  // that setting. Nothing more is sent, since the journal stays at 1, and the last error is left
  // at 0.
  configure("127.0.0.1", supervisor_->port());
  const std::string out = captured([] { EXPECT_FALSE(setPassword(tn("ann"), tn("d"), tn("pw"))); });
  EXPECT_NE(out.find("ERROR: "), std::string::npos);
  EXPECT_NE(out.find("tn_password_key"), std::string::npos);
  EXPECT_EQ(supervisor_->journal().size(), 1u);
  EXPECT_EQ(lastError().number(), 0);
}

// The unknown mode name and the empty user list are refused without sending anything, so only four
// requests reach the journal: the mode, one group order and the two host lookups.
TEST_F(CommandsTest, AdministrationPayloadsAndLocalRefusals) {
  start("* reply 3\n1022 reply 1\n");
  EXPECT_FALSE(setSupervisorMode(tn("nothing_known")));
  EXPECT_TRUE(setSupervisorMode(tn("stop_activity,reject_submit")));
  TnStringList none;
  EXPECT_FALSE(manageGroup(tn("add"), 1, tn("artists"), none));
  TnStringList users;
  users.append(new TnString("ann"));
  users.append(new TnString("bob"));
  EXPECT_FALSE(manageGroup(tn("add"), 7, tn("artists"), users));
  EXPECT_FALSE(hostInfoByName(tn("status"), tn("192.168.1.10")));
  EXPECT_FALSE(hostInfoByName(tn("status"), tn("node7")));

  const auto journal = supervisor_->waitForJournal(4);
  ASSERT_EQ(journal.size(), 4u);
  const auto mode = decoded<TnStringList>(journal[0]);
  ASSERT_EQ(mode.count(), 2);
  EXPECT_EQ(str(*mode.at(0)), "set");
  EXPECT_EQ(str(*mode.at(1)), "3");
  const auto order = decoded<TnAdminOrder>(journal[1]);
  EXPECT_EQ(journal[1].tag, TN_REQUEST_ADMIN_ORDER);
  EXPECT_EQ(order.action(), TN_ADMIN_ORDER_ACTION_MANAGE_GROUP);
  EXPECT_EQ(str(order.group()), "artists");
  EXPECT_EQ(str(order.method()), "add");
  EXPECT_EQ(order.value(), 7);
  EXPECT_EQ(order.userList().count(), 2);
  const struct {
    const char* filter;
    const char* value;
  } hosts[] = {{"address", "-1062731510"}, {"name", "node7"}};
  for (int i = 0; i < 2; ++i) {
    const auto asked = decoded<TnOrder>(journal[2 + i]);
    EXPECT_EQ(str(asked.text()), "status");
    ASSERT_EQ(asked.filterList().count(), 1);
    EXPECT_EQ(str(asked.filterList().at(0)->name()), hosts[i].filter);
    ASSERT_EQ(asked.filterList().at(0)->fields().count(), 1);
    EXPECT_EQ(str(asked.filterList().at(0)->fields().at(0)->name()), hosts[i].value);
  }
}

// The four 400 answers are used in order. A bare reply gives "<3.0-8" after the host; an intro
// gives its text; an error gives its message. The final "error down" makes the ping fail and
// leaves `text` as it was.
TEST_F(CommandsTest, PingsNameThePeerAndWhatItSays) {
  start("400 reply 1\n400 " + storedAs("intro", 530, new TnIntro(tn("supervisor 5.3"))) + "\n400 " +
        storedAs("error", 530, new TnError(tn("busy"))) + "\n400 error down\n");
  configure("127.0.0.1", supervisor_->port(),
            "worker_port = " + std::to_string(supervisor_->port()) + "\n");
  TnString text;
  EXPECT_TRUE(ping(text));
  EXPECT_EQ(str(text), "127.0.0.1 <3.0-8");
  EXPECT_TRUE(pingWorker(tn("127.0.0.1"), text));
  EXPECT_EQ(str(text), "127.0.0.1 supervisor 5.3");
  EXPECT_TRUE(pingHost(tn("127.0.0.1"), supervisor_->port(), text));
  EXPECT_EQ(str(text), "127.0.0.1 busy");
  EXPECT_FALSE(pingHost(tn("127.0.0.1"), supervisor_->port(), text));
  EXPECT_EQ(str(text), "127.0.0.1 busy");
}

}  // namespace

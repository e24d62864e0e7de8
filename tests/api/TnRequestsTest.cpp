// Every query, information, administration and command request against the test supervisor:
// each request code answered in turn with its success reply, an error reply (tag 4 with an error
// record), a reply of the wrong kind or a refusal, and silence; what lands in the caller's
// container, what is printed and what the last-error record holds after each.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "api/TnAdminRequests.h"
#include "api/TnCommands.h"
#include "api/TnJobLogs.h"
#include "api/TnLastError.h"
#include "api/TnQueries.h"
#include "core/TnError.h"
#include "core/TnErrorTable.h"
#include "core/TnIntro.h"
#include "model/farm/TnOrder.h"
#include "support/TnApiWorld.h"

namespace {

// Written into the client configuration of every row as tn_password_key.
const char* const kPasswordKey =
    "0000c353:26fa224336c78916b0c368a1c49618ed1ebb60dc03ddaac95a72e9e7c2fad42d";

// Everything a request may fill, and the payloads it may lend.
struct Outputs {
  // Containers the requests fill; run builds a fresh Outputs for each scenario, so nothing carries
  // over between scenarios.
  TnJobList jobs;
  TnStringList strings;
  TnHostNameList hosts;
  TnAccessList access;
  TnConfig config;
  TnHost host;
  TnString text;
  TnResult result;
  TnJobIdList jobIds;
  TnLogList logs;

  // From here down, default-built inputs that rows lend to the requests.
  TnQuery query;
  TnStringList payload;
  TnCommand command;
  TnModifyCommand modifyCommand;
  TnStringList users;
};

// What one reply leads to: the result, the elements that landed, the lines printed (the client's
// own log lines left out) and the last-error code.
struct Outcome {
  bool ok;
  // Counted by the row's landed function, so its unit depends on the row: elements taken, or 1 for
  // a filled text, host name or config key.
  int landed;
  const char* printed;
  int32_t error;
};

struct Row {
  const char* name;
  int32_t code;  // what the supervisor sees
  // A supervisor script action that answers the first exchange, such as "reply 1" or a stored
  // "message" reply.
  std::string success;
  std::string third;  // a reply of the wrong kind, or a refusal
  // Issues the request; it must reach the supervisor exactly once per scenario, since run expects
  // one journal entry per scenario.
  std::function<bool(Outputs&)> call;
  std::function<int(const Outputs&)> landed;
  // Expected outcomes in the order the script answers: success, error, third, silence.
  Outcome onSuccess;
  Outcome onError;
  Outcome onThird;
  Outcome onSilence;
};

// Lines the reply checks print. The number after the dash is the received type code: 52 where the
// error reply's record arrived, and 170 where the intro arrived.
const char* const kBlank = "ERROR: data returned blank\n";
const char* const kNoSupervisor = "ERROR: unable to contact supervisor.\n";
const char* const kListError = "ERROR: list object returned invalid. - 52\n";
const char* const kListIntro = "ERROR: list object returned invalid. - 170\n";
const char* const kResultError = "ERROR: result object returned invalid. - 52\n";
const char* const kResultIntro = "ERROR: result object returned invalid. - 170\n";
const char* const kConfigIntro = "ERROR: config object returned invalid. - 170\n";
const char* const kReportError = "ERROR: report object returned invalid. - 52\n";
const char* const kReportIntro = "ERROR: report object returned invalid. - 170\n";

// The lines of the capture that the function printed: the client's own failure lines go.
std::string functionLines(const std::string& captured) {
  std::istringstream in(captured);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 only matches at the start, so this is a prefix test.
    if (line.rfind("ERROR: unable to receive", 0) == 0) continue;
    if (line.rfind("ERROR: unable to connect", 0) == 0) continue;
    if (line.rfind("ERROR: unable to transmit", 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

class RequestsTest : public ApiWorld {
 protected:
  void SetUp() override {
    ApiWorld::SetUp();
    lastError() = TnErr();
    // 5000 ms is far longer than the supervisor's 10 ms hold, so silence always ends as a closed
    // stream before the client times out.
    setClientTimeout(5000);
  }
  void TearDown() override {
    lastError() = TnErr();
    ApiWorld::TearDown();
  }

  // Stored replies of tag 1 for "message" rules.
  std::string stored(const std::string& name, TnPack* content) const {
    // storedEnvelope renders the content as a reply with tag 1; the "message" prefix turns it into
    // a script action.
    return "message " + storedEnvelope(name, 1, content);
  }
  // Element i holds the text of i, so strings(2) gives "0" and "1".
  static TnStringList* strings(int count) {
    auto* list = new TnStringList();
    for (int i = 0; i < count; ++i) list->append(new TnString(std::to_string(i).c_str()));
    return list;
  }

  void run(const Row& row) {
    SCOPED_TRACE(row.name);
    SupervisorProcess::Options options = on("127.0.0.1", 0, "");
    const std::string code = std::to_string(row.code);
    // Four script lines under the row's code, one per exchange in scenario order. For code 108
    // with list2 as success, the lines are the stored list, "108 error boom", the intro and "108
    // silence".
    options.script = code + " " + row.success + "\n" + code + " error boom\n" + code + " " +
                     row.third + "\n" + code + " silence\n";
    // Silence ends when the supervisor lets the stream go, well within the client's time-out,
    // so the client meets the close at once and no exchange waits out a clock.
    options.holdMs = 10;
    SupervisorProcess supervisor(options);
    ASSERT_TRUE(supervisor.started());
    // worker_port is set to the supervisor's own port, so requests addressed to a worker reach the
    // same script.
    configure("127.0.0.1", supervisor.port(),
              "worker_port = " + std::to_string(supervisor.port()) +
                  "\ntn_password_key = " + kPasswordKey + "\n");
    // Kept for pingHost, which is given the port explicitly.
    port_ = supervisor.port();
    const Outcome* expected[] = {&row.onSuccess, &row.onError, &row.onThird, &row.onSilence};
    const char* scenario[] = {"success", "error", "third", "silence"};
    // Scenario i is expected to consume script line i, so the calls must run in this order.
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(scenario[i]);
      Outputs outputs;
      // Cleared before every call, so each expected error code comes from that call alone.
      lastError() = TnErr();
      testing::internal::CaptureStdout();
      const bool ok = row.call(outputs);
      // Read right after the call, so the printed lines belong to this scenario alone.
      const std::string printed = functionLines(testing::internal::GetCapturedStdout());
      EXPECT_EQ(ok, expected[i]->ok);
      EXPECT_EQ(row.landed(outputs), expected[i]->landed);
      EXPECT_EQ(printed, expected[i]->printed);
      EXPECT_EQ(lastError().number(), expected[i]->error);
    }
    // Waits up to 2000 ms for four journal entries; a request that never reached the supervisor
    // leaves the journal short, and each entry must carry the row's code.
    const auto journal = supervisor.waitForJournal(4, 2000);
    ASSERT_EQ(journal.size(), 4u);
    for (const SupervisorJournalEntry& entry : journal) EXPECT_EQ(entry.tag, row.code);
  }

  int port_ = 0;
};

TEST_F(RequestsTest, EveryRequestCodeAgainstEachKindOfReply) {
  auto* jobs = new TnJobList();
  jobs->append(new TnJob());
  jobs->append(new TnJob());
  auto* access = new TnAccessList();
  access->append(new TnAccess());
  auto* config = new TnConfig();
  config->setValue(tn("mode"), tn("fast"));
  auto* host = new TnHost();
  host->setName(tn("node7"));
  auto* hostResult = new TnResult();
  hostResult->hostnameList().append(new TnHostName(tn("node1")));
  hostResult->hostnameList().append(new TnHostName(tn("node2")));
  auto* commandResult = new TnResult();
  commandResult->jobIdList().append(new TnJobId(7));
  commandResult->jobIdList().append(new TnJobId(8, 1));
  auto* logs = new TnLogList();
  logs->append(&(new TnLog())->setJobId(7).setData(tn("status")));

  const std::string list2 = stored("strings", strings(2));
  const std::string jobList = stored("jobs", jobs);
  const std::string accessList2 = stored("access", access);
  const std::string configReply = stored("config", config);
  const std::string hostReply = stored("host", host);
  const std::string hostResultReply = stored("host_result", hostResult);
  const std::string commandResultReply = stored("command_result", commandResult);
  const std::string logReply = stored("logs", logs);
  // The intro is the wrong-kind content in most rows; its type code shows up in the printed lines.
  const std::string intro = stored("intro", new TnIntro(tn("hello")));

  auto none = [](const Outputs&) { return 0; };
  auto stringsLanded = [](const Outputs& o) { return o.strings.count(); };
  auto hostsLanded = [](const Outputs& o) { return o.hosts.count(); };
  auto idsLanded = [](const Outputs& o) { return o.jobIds.count(); };
  // An empty text counts as nothing landed, any other text as one.
  auto textLanded = [](const Outputs& o) { return o.text.length() > 0 ? 1 : 0; };

  // Shared outcomes; noSupervisor and the list outcomes print a line yet leave the error at 0,
  // while errorRecorded and deniedAccess print nothing and record a code.
  const Outcome failedSilently{false, 0, "", 0};
  const Outcome acknowledged{true, 0, "", 0};
  const Outcome noSupervisor{false, 0, kNoSupervisor, 0};
  const Outcome errorRecorded{false, 0, "", TN_ERR_TEXT};
  const Outcome deniedAccess{false, 0, "", TN_ERR_ACCESS_DENIED};
  const Outcome listIntro{false, 0, kListIntro, 0};
  const Outcome listError{false, 0, kListError, 0};
  const Outcome twoStrings{true, 2, "", 0};

  // A plain list of strings for a request known only by its code.
  auto plainRow = [&](const char* name, int32_t code, std::function<bool(Outputs&)> call,
                      const Outcome& silence) {
    // Plain-list rows print a line with the error record's type code for the error reply and the
    // intro's for the third.
    return Row{name,          code,       list2,     intro,     std::move(call),
               stringsLanded, twoStrings, listError, listIntro, silence};
  };
  // Error-aware rows differ only in the error scenario: they record TN_ERR_TEXT silently instead
  // of printing.
  auto errorAwareRow = [&](const char* name, int32_t code, std::function<bool(Outputs&)> call,
                           const Outcome& silence) {
    return Row{name,          code,       list2,         intro,     std::move(call),
               stringsLanded, twoStrings, errorRecorded, listIntro, silence};
  };
  // Acknowledgement rows answer success with a bare tag-1 reply and the third scenario with a bare
  // tag-3 reply; nothing ever lands.
  auto ackRow = [&](const char* name, int32_t code, std::function<bool(Outputs&)> call,
                    const Outcome& onError, const Outcome& onRefused, const Outcome& silence) {
    return Row{name, code,         "reply 1", "reply 3", std::move(call),
               none, acknowledged, onError,   onRefused, silence};
  };
  // Host rows expect a TnResult of two names. The intro as the third prints the result-check line,
  // and silence always fails without printing.
  auto hostRow = [&](const char* name, int32_t code, std::function<bool(Outputs&)> call,
                     const Outcome& onError) {
    return Row{name,
               code,
               hostResultReply,
               intro,
               std::move(call),
               hostsLanded,
               {true, 2, "", 0},
               onError,
               {false, 0, kResultIntro, 0},
               failedSilently};
  };
  // Passed as the worker address; configure maps it to the supervisor's port.
  const TnString local("127.0.0.1");

  // Rows that share a code, such as 101 for request101 and workerHostInfo, or TN_REQUEST_PING for
  // the three pings, each get their own supervisor in run, so no script answers another row. A
  // string list answering a ping counts as acknowledged with no text, while a bare tag-1 reply to
  // pingWorker still yields text. workerHostInfo fails silently on every reply but success. For
  // the commands, a bare reply prints the blank line and error or intro content prints the report
  // line.
  const Row rows[] = {
      {"jobInfo",
       TN_REQUEST_JOB_INFO,
       jobList,
       intro,
       [](Outputs& o) { return jobInfo(o.query, o.jobs); },
       [](const Outputs& o) { return o.jobs.count(); },
       {true, 2, "", 0},
       errorRecorded,
       listIntro,
       noSupervisor},
      plainRow(
          "request101", 101, [](Outputs& o) { return request101(o.payload, o.strings); },
          failedSilently),
      {"workerHostInfo",
       101,
       hostReply,
       intro,
       [&](Outputs& o) { return workerHostInfo(local, o.host); },
       [](const Outputs& o) { return o.host.name().length() > 0 ? 1 : 0; },
       {true, 1, "", 0},
       failedSilently,
       failedSilently,
       failedSilently},
      plainRow(
          "request103", 103, [](Outputs& o) { return request103(o.payload, o.strings); },
          failedSilently),
      plainRow(
          "request106", 106, [](Outputs& o) { return request106(o.payload, o.strings); },
          failedSilently),
      plainRow("workerRequest108", 108,
               [&](Outputs& o) { return workerRequest108(local, o.strings); },
               {false, 0, "Could not talk to worker\n", 0}),
      {"workerRequest108Quiet", 108, list2, intro,
       [&](Outputs& o) { return workerRequest108Quiet(local, o.strings); }, stringsLanded,
       twoStrings, failedSilently, failedSilently, failedSilently},
      plainRow(
          "request109", 109, [](Outputs& o) { return request109(tn("text"), o.strings); },
          failedSilently),
      {"supervisorConfig",
       TN_REQUEST_CONFIG,
       configReply,
       intro,
       [](Outputs& o) { return supervisorConfig(o.config); },
       [](const Outputs& o) { return str(o.config.value(tn("mode"))) == "fast" ? 1 : 0; },
       {true, 1, "", 0},
       errorRecorded,
       {false, 0, kConfigIntro, 0},
       noSupervisor},
      {"workerConfig",
       TN_REQUEST_CONFIG,
       configReply,
       intro,
       [&](Outputs& o) { return workerConfig(local, o.config); },
       [](const Outputs& o) { return str(o.config.value(tn("mode"))) == "fast" ? 1 : 0; },
       {true, 1, "", 0},
       errorRecorded,
       {false, 0, kConfigIntro, 0},
       {false, 0, "ERROR: unable to contact worker.\n", 0}},
      errorAwareRow(
          "request112", 112, [](Outputs& o) { return request112(o.strings); }, noSupervisor),
      plainRow(
          "request115", 115, [](Outputs& o) { return request115(o.strings); }, failedSilently),
      {"ping",
       TN_REQUEST_PING,
       intro,
       list2,
       [](Outputs& o) { return ping(o.text); },
       textLanded,
       {true, 1, "", 0},
       failedSilently,
       acknowledged,
       failedSilently},
      {"pingWorker",
       TN_REQUEST_PING,
       "reply 1",
       list2,
       [&](Outputs& o) { return pingWorker(local, o.text); },
       textLanded,
       {true, 1, "", 0},
       failedSilently,
       acknowledged,
       failedSilently},
      {"pingHost",
       TN_REQUEST_PING,
       intro,
       list2,
       [&](Outputs& o) { return pingHost(local, port_, o.text); },
       textLanded,
       {true, 1, "", 0},
       failedSilently,
       acknowledged,
       failedSilently},
      errorAwareRow(
          "request801", 801, [](Outputs& o) { return request801(o.payload, o.strings); },
          failedSilently),
      ackRow(
          "executeEvents", TN_REQUEST_EXECUTE_EVENTS,
          [](Outputs&) { return executeEvents(tn("on done")); },
          {false, 0, "ERROR: couldn't execute event(s).\n", 0},
          {false, 0, "ERROR: couldn't execute event(s).\n", 0}, failedSilently),
      errorAwareRow(
          "request1002", 1002, [](Outputs& o) { return request1002(o.payload, o.strings); },
          failedSilently),
      errorAwareRow(
          "request1003", 1003, [](Outputs& o) { return request1003(o.payload, o.strings); },
          failedSilently),
      ackRow(
          "request1004", 1004, [](Outputs& o) { return request1004(o.payload); }, failedSilently,
          failedSilently, failedSilently),
      {"accessList",
       TN_REQUEST_ACCESS_LIST,
       accessList2,
       intro,
       [](Outputs& o) { return accessList(o.access); },
       [](const Outputs& o) { return o.access.count(); },
       {true, 1, "", 0},
       listError,
       listIntro,
       noSupervisor},
      ackRow(
          "workerRequest1010", 1010,
          [&](Outputs& o) { return workerRequest1010(o.payload, local); }, acknowledged,
          acknowledged, failedSilently),
      ackRow(
          "request1014", 1014, [](Outputs& o) { return request1014(o.payload); }, acknowledged,
          acknowledged, noSupervisor),
      hostRow(
          "request1019", 1019, [](Outputs& o) { return request1019(o.payload, o.hosts); },
          failedSilently),
      errorAwareRow(
          "request1020", 1020, [](Outputs& o) { return request1020(o.strings); }, noSupervisor),
      hostRow(
          "hostInfo", TN_REQUEST_HOST_INFO, [](Outputs& o) { return hostInfo(o.payload, o.hosts); },
          failedSilently),
      hostRow("request1030", 1030, [](Outputs& o) { return request1030(o.payload, o.hosts); },
              {false, 0, kResultError, 0}),
      hostRow("request1031", 1031, [](Outputs& o) { return request1031(o.payload, o.hosts); },
              {false, 0, kResultError, 0}),
      ackRow(
          "request1032", 1032, [](Outputs&) { return request1032(); }, failedSilently,
          failedSilently, failedSilently),
      ackRow(
          "sendPropertiesToWorker", TN_REQUEST_WORKER_PROPERTIES,
          [&](Outputs&) { return sendPropertiesToWorker(tn("host.owner=ann"), local); },
          failedSilently, failedSilently, failedSilently),
      ackRow(
          "sendResourcesToWorker", TN_REQUEST_WORKER_RESOURCES,
          [&](Outputs&) { return sendResourcesToWorker(tn("host.cpus=1/8"), local); },
          failedSilently, failedSilently, failedSilently),
      plainRow(
          "request1035", 1035, [](Outputs& o) { return request1035(o.strings); }, failedSilently),
      // Administration.
      ackRow(
          "manageUser", TN_REQUEST_ADMIN_ORDER,
          [](Outputs& o) {
            // Filled inside the call because each scenario gets a fresh Outputs, so every one of
            // the four requests names ann.
            o.users.append(new TnString("ann"));
            return manageUser(tn("add"), 1, o.users);
          },
          failedSilently, failedSilently, failedSilently),
      ackRow(
          "manageGroup", TN_REQUEST_ADMIN_ORDER,
          [](Outputs& o) {
            // Again refilled for each scenario, so every call lists the same member.
            o.users.append(new TnString("ann"));
            return manageGroup(tn("add"), 1, tn("artists"), o.users);
          },
          failedSilently, failedSilently, failedSilently),
      ackRow(
          "request1001", 1001, [](Outputs& o) { return request1001(o.payload); }, failedSilently,
          deniedAccess, noSupervisor),
      ackRow(
          "setSupervisorMode", TN_REQUEST_SUPERVISOR_MODE,
          [](Outputs&) { return setSupervisorMode(tn("stop_activity,reject_submit")); },
          failedSilently, deniedAccess, noSupervisor),
      ackRow(
          "unsetSupervisorMode", TN_REQUEST_SUPERVISOR_MODE,
          [](Outputs&) { return unsetSupervisorMode(tn("4")); }, failedSilently, deniedAccess,
          noSupervisor),
      ackRow(
          "adminAction", TN_REQUEST_ADMIN_ACTION, [](Outputs&) { return refreshWorkers(); },
          errorRecorded, deniedAccess, noSupervisor),
      ackRow(
          "request1038", 1038, [](Outputs& o) { return request1038(o.payload); }, failedSilently,
          deniedAccess, noSupervisor),
      {"request1040",
       1040,
       commandResultReply,
       "reply 3",
       [](Outputs& o) { return request1040(o.payload, o.result); },
       [](const Outputs& o) { return o.result.jobIdList().count(); },
       {true, 2, "", 0},
       errorRecorded,
       deniedAccess,
       noSupervisor},
      errorAwareRow(
          "request1401", 1401, [](Outputs& o) { return request1401(o.payload, o.strings); },
          noSupervisor),
      errorAwareRow(
          "request1403", 1403, [](Outputs& o) { return request1403(o.strings); }, noSupervisor),
      ackRow(
          "setPassword", TN_REQUEST_SET_PASSWORD,
          [](Outputs&) { return setPassword(tn("ann"), tn("farm"), tn("secret")); }, failedSilently,
          failedSilently, failedSilently),
      // Commands: the tag is not looked at, only the content.
      {"kill",
       TN_COMMAND_KILL_JOB,
       commandResultReply,
       intro,
       [](Outputs& o) { return kill(o.command, o.jobIds); },
       idsLanded,
       {true, 2, "", 0},
       {false, 0, kReportError, 0},
       {false, 0, kReportIntro, 0},
       failedSilently},
      {"modify",
       TN_COMMAND_MODIFY_JOB,
       commandResultReply,
       "reply 1",
       [](Outputs& o) { return modify(o.modifyCommand, o.jobIds); },
       idsLanded,
       {true, 2, "", 0},
       {false, 0, kReportError, 0},
       {false, 0, kBlank, 0},
       failedSilently},
      {"bumpTop",
       TN_COMMAND_BUMP_JOB,
       commandResultReply,
       intro,
       [](Outputs& o) { return bumpTop(o.command, o.jobIds); },
       idsLanded,
       {true, 2, "", 0},
       {false, 0, kReportError, 0},
       {false, 0, kReportIntro, 0},
       failedSilently},
      // The status log, asked once (no local database).
      {"jobStatusLog",
       TN_REQUEST_JOB_STATUS_LOG,
       logReply,
       intro,
       [](Outputs& o) { return jobStatusLog(o.command, o.logs); },
       [](const Outputs& o) { return o.logs.count(); },
       {true, 1, "", 0},
       listError,
       listIntro,
       failedSilently},
  };
  // Each row runs its four scenarios against its own supervisor; SCOPED_TRACE in run names the
  // failing row and scenario.
  for (const Row& row : rows) run(row);
}

}  // namespace

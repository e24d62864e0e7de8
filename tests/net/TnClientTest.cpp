// The client's exchanges with one host against the test supervisor: what it stamps into every
// envelope, its exact error lines and codes, the back-off of refusals and empty answers, the
// memory a reply may make, and the sender's domain.
#include "net/TnClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/TnErrorTable.h"
#include "core/TnStringList.h"
#include "model/job/TnJob.h"
#include "model/job/TnSupervisorClock.h"
#include "net/TnClientIdentity.h"
#include "support/TnChildProcess.h"
#include "support/TnClientWorld.h"
#include "support/TnFormTesting.h"
#include "support/TnHandMadeFrames.h"

namespace {

TnStringList* scene() {
  auto* list = new TnStringList();
  list->append(new TnString("scene.max"));
  return list;
}

class ClientTest : public ClientWorld {};

TEST_F(ClientTest, StartsEmptyAndReadsTheConfigurationOnce) {
  configure("", 7000, "tn_domain = north\nclient_logpath = /logs/client\n");
  TnClient client;
  writeConfig("tn_domain = south\n");
  TnString name;
  EXPECT_EQ(str(client.className(name)), "TnClient");
  EXPECT_EQ(client.typeCode(), 74);
  EXPECT_EQ(client.timeout(), 30000);
  EXPECT_EQ(str(client.host()), "");
  EXPECT_EQ(str(client.domainOverride()), "");
  EXPECT_FALSE(client.maxConnectionsHit());
  EXPECT_EQ(str(client.lastPeer()), "");
  EXPECT_EQ(client.lastError().number(), 0);
  EXPECT_EQ(str(client.config().domain()), "north");
  EXPECT_EQ(client.config().supervisorPort(), 7000);
  EXPECT_EQ(str(client.logPath()), "/logs/client");
  EXPECT_EQ(client.supervisorList().count(), 0);
}

// Every kind of envelope the client sends carries the sender's whole identity, computed when it
// leaves; the domain override replaces the configured farm domain.
TEST_F(ClientTest, StampsEveryEnvelopeItSends) {
  SupervisorProcess::Options options = on("127.0.0.1", 0, "* echo 1\n");
  options.udp = true;
  SupervisorProcess supervisor(options);
  ASSERT_TRUE(supervisor.started());
  configure("", supervisor.port(),
            "tn_domain = north\ntn_region = east\nworker_port = " +
                std::to_string(supervisor.port()) + "\n");
  TnClient client;
  const TnString host("127.0.0.1");
  const int port = supervisor.port();

  TnMessage request(200);
  request.setContent(scene());
  request.setUser("forged").setTarnDomain("forged");
  TnMessage reply;
  ASSERT_TRUE(client.request(host, port, request, reply));
  EXPECT_EQ(reply.tag(), 1);
  EXPECT_EQ(str(reply.address().text()), "127.0.0.1");
  ASSERT_NE(dynamic_cast<TnStringList*>(reply.content()), nullptr);
  EXPECT_EQ(str(client.lastPeer()), "127.0.0.1");
  EXPECT_EQ(str(request.user()), str(currentUserName()));

  client.setDomain("south");
  TnMessage oneWay(201);
  EXPECT_TRUE(client.send(host, port, oneWay));
  TnMessage datagram(202);
  EXPECT_TRUE(client.sendDatagram(host, port, datagram));
  TnMessage toWorker(203);
  EXPECT_TRUE(client.requestWorker(host, toWorker, reply));

  // The datagram may overtake the last request.
  auto entries = supervisor.waitForJournal(4);
  ASSERT_EQ(entries.size(), 4u);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.tag < b.tag; });
  const struct {
    int tag;
    const char* transport;
    const char* tarnDomain;
  } expected[] = {
      {200, "tcp", "north"}, {201, "tcp", "south"}, {202, "udp", "south"}, {203, "tcp", "south"}};
  for (size_t i = 0; i < entries.size(); ++i) {
    const SupervisorJournalEntry& e = entries[i];
    SCOPED_TRACE(e.tag);
    EXPECT_EQ(e.tag, expected[i].tag);
    EXPECT_EQ(e.transport, expected[i].transport);
    EXPECT_EQ(e.user, str(currentUserName()));
    EXPECT_EQ(e.domain, ".");
    EXPECT_EQ(e.mac, journalledMac("127.0.0.1"));
    EXPECT_EQ(e.version, 530);
    EXPECT_EQ(e.tarnDomain, expected[i].tarnDomain);
    EXPECT_EQ(e.tarnRegion, "east");
  }
  EXPECT_EQ(entries[0].contentType, TnStringList::kTypeCode);
}

// What each failing answer costs: the line written, the error kept, the back-off slept and the
// max-connections flag. A refused connect and a time-out are transport errors; tags 0 and 5 are
// answers that count as none.
TEST_F(ClientTest, FailedExchangesReportExactlyAndBackOff) {
  SupervisorProcess silent(on("127.0.0.1", 0,
                              "1 silence\n2 close\n3 reply 5\n4 reply 0\n"
                              "5 reply 7\n"));
  ASSERT_TRUE(silent.started());
  const std::string port = std::to_string(silent.port());
  configure("", silent.port());
  const struct {
    const char* host;
    int32_t tag;
    bool ok;
    std::string line;
    int32_t error;
    std::vector<int> backOffSpans;
    bool maxConnections;
  } cases[] = {
      {"127.0.0.3",
       1,
       false,
       "ERROR: unable to establish tcp connection with 127.0.0.3 - unable to connect to host.\n",
       TN_ERR_CONNECT,
       {},
       false},
      {"127.0.0.1",
       1,
       false,
       "ERROR: unable to receive from 127.0.0.1 - tcp receive socket timed out.\n",
       TN_ERR_TCP_RECEIVE_TIMEOUT,
       {},
       false},
      {"127.0.0.1",
       2,
       false,
       "ERROR: unable to receive from 127.0.0.1 - blank message.\n",
       TN_ERR_BLANK_MESSAGE,
       {},
       false},
      // A refusal keeps the connection's record, which holds no transport error.
      {"127.0.0.1",
       3,
       false,
       "ERROR: max connections reached for 127.0.0.1 - connection rejected.\n",
       0,
       {10},
       true},
      // An empty answer writes nothing and leaves the error of the exchange before.
      {"127.0.0.1", 4, false, "", 0, {10}, false},
      {"127.0.0.1", 5, true, "", 0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    TnClient client;
    client.setTimeout(300);
    sleeps_.clear();
    TnMessage request(c.tag);
    TnMessage reply;
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.request(TnString(c.host), silent.port(), request, reply), c.ok);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_EQ(client.lastError().number(), c.error);
    EXPECT_EQ(client.maxConnectionsHit(), c.maxConnections);
    std::vector<int64_t> expected;
    for (const int span : c.backOffSpans) expected.push_back(backOffs({span})[0]);
    EXPECT_EQ(sleeps_, expected);
    EXPECT_EQ(str(client.lastPeer()), c.host);
  }
}

TEST_F(ClientTest, AnEmptyHostChangesNothingButTheMaxConnectionsFlag) {
  SupervisorProcess full(on("127.0.0.1", 0, "* reply 5\n"));
  ASSERT_TRUE(full.started());
  TnClient client;
  TnMessage request(1);
  TnMessage reply(9);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.request(TnString("127.0.0.1"), full.port(), request, reply));
  ASSERT_TRUE(client.maxConnectionsHit());
  const std::string refused = testing::internal::GetCapturedStdout();

  testing::internal::CaptureStdout();
  TnMessage untouched(9);
  EXPECT_FALSE(client.request(TnString(), full.port(), request, untouched));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(client.maxConnectionsHit());
  EXPECT_EQ(str(client.lastPeer()), "127.0.0.1");
  EXPECT_EQ(untouched.tag(), 9);
  EXPECT_FALSE(client.send(TnString(), full.port(), request));
  EXPECT_FALSE(client.sendDatagram(TnString(), full.port(), request));
  EXPECT_EQ(full.journal().size(), 1u);
}

// One-way messages print nothing; their error record is the connection's, failed or not.
TEST_F(ClientTest, OneWayMessagesKeepTheConnectionsError) {
  SupervisorProcess supervisor;
  ASSERT_TRUE(supervisor.started());
  TnClient client;
  TnMessage message(300);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.send(TnString("127.0.0.3"), supervisor.port(), message));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(client.lastError().number(), TN_ERR_CONNECT);
  EXPECT_EQ(str(client.lastPeer()), "127.0.0.3");
  EXPECT_TRUE(client.send(TnString("127.0.0.1"), supervisor.port(), message));
  EXPECT_EQ(client.lastError().number(), 0);
  EXPECT_EQ(supervisor.waitForJournal(1).size(), 1u);
  EXPECT_FALSE(client.sendDatagram(TnString("no.such.host.invalid"), supervisor.port(), message));
  EXPECT_EQ(client.lastError().number(), TN_ERR_RESOLVE);
}

std::string fieldHeader(int tag, int kind) {
  return bigEndian(static_cast<uint32_t>(tag) << 16 | static_cast<uint32_t>(kind));
}

// A reply of tag 1 whose record is a job list of `count` jobs, each of the fields given.
std::string jobsReply(const std::string& jobFields, uint32_t count) {
  const std::string item = fieldHeader(TnJobList::kItemTag, kKindObject) +
                           bigEndian(TnJob::kTypeCode) +
                           bigEndian(static_cast<uint32_t>(jobFields.size())) + jobFields;
  std::string list = fieldHeader(TnJobList::kCountTag, kKindInt) + bigEndian(count);
  list.reserve(list.size() + item.size() * count);
  for (uint32_t i = 0; i < count; ++i) list += item;
  return bigEndian(kFormVersion) + fieldHeader(1, kKindInt) + bigEndian(1) +
         fieldHeader(3, kKindObject) + bigEndian(TnJobList::kTypeCode) +
         bigEndian(static_cast<uint32_t>(list.size())) + list;
}

// What a request made in a child process came to, and how far the child's peak resident memory
// rose meanwhile.
struct ChildRequest {
  bool ok = false;
  int32_t error = 0;
  char line[160] = {};
  long peakGrowthKb = 0;
};

// Runs the request in a forked child, so that its memory is measured apart from the tests
// before it; the child must end by itself with status 0.
ChildRequest requestInChild(const std::function<bool(TnClient&)>& request) {
  return answerFromChild<ChildRequest>([&request] {
    ChildRequest outcome;
    const long before = peakResidentKb();
    TnClient client;
    client.setTimeout(20000);
    testing::internal::CaptureStdout();
    outcome.ok = request(client);
    const std::string line = testing::internal::GetCapturedStdout();
    outcome.peakGrowthKb = peakResidentKb() - before;
    outcome.error = client.lastError().number();
    std::strncpy(outcome.line, line.c_str(), sizeof outcome.line - 1);
    return outcome;
  });
}

// 2,500,000 jobs without fields (twelve bytes each, which deflate packs a thousand to one, and
// each a whole job once read) arrive in some 30 KB on the wire. Read as far as the reply's own
// 30 MB would allow, they would make half a gigabyte of jobs; the bytes that arrived allow some
// 100 MB, where the request fails with a clear error and the process lives on.
TEST_F(ClientTest, AReplyMakesNoMoreThanTheBytesThatCarriedItAllow) {
  constexpr uint32_t kJobs = 2500000;
  const std::string reply = folder_.write("amplifying", jobsReply("", kJobs));
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* bytes " + reply + "\n"));
  ASSERT_TRUE(supervisor.started());
  const ChildRequest outcome = requestInChild([&](TnClient& client) {
    TnMessage request(200);
    TnMessage answer;
    const bool ok = client.request(TnString("127.0.0.1"), supervisor.port(), request, answer);
    // Nothing of the refused reply is left to the caller either.
    return ok || answer.content() != nullptr;
  });
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, TN_ERR_TCP_TOO_LONG);
  EXPECT_EQ(std::string(outcome.line),
            "ERROR: unable to receive from 127.0.0.1 - tcp comm length too large - length: " +
                std::to_string(12 * kJobs + 32) + ".\n");
  EXPECT_LT(outcome.peakGrowthKb, 320 * 1024);
}

// Jobs that all look alike pack tighter than any other honest answer. 30,000 of them make more
// than the fixed part of the allowance, and still read whole.
TEST_F(ClientTest, AnHonestLargeReplyStillReadsWhole) {
  constexpr int kJobs = 30000;
  TnJob job;
  job.setId(41).setName(TnString("shot_010"));
  const TnBytes fields = job.packBinaryFields();
  const std::string reply = folder_.write("honest", jobsReply(std::string(fields.view()), kJobs));
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* bytes " + reply + "\n"));
  ASSERT_TRUE(supervisor.started());
  TnMessage request(200);
  TnMessage answer;
  TnClient client;
  client.setTimeout(20000);
  ASSERT_TRUE(client.request(TnString("127.0.0.1"), supervisor.port(), request, answer));
  const auto* jobs = dynamic_cast<const TnJobList*>(answer.content());
  ASSERT_NE(jobs, nullptr);
  ASSERT_EQ(jobs->count(), kJobs);
  EXPECT_EQ(jobs->at(kJobs - 1)->id(), 41);
  EXPECT_EQ(str(jobs->at(kJobs - 1)->name()), "shot_010");
}

TEST(TnClientBackOff, DrawsSpreadEvenlyOverTheSpan) {
  const struct {
    int draw;
    int span;
    int seconds;
  } cases[] = {{0, 10, 1},      {3276, 10, 1}, {3277, 10, 2},   {16384, 10, 6},
               {32767, 10, 10}, {0, 20, 1},    {16384, 20, 11}, {32767, 20, 20}};
  for (const auto& c : cases) {
    EXPECT_EQ(backOffSeconds(c.draw, c.span), c.seconds) << c.draw << " over " << c.span;
  }
}

TEST_F(ClientTest, SupervisorNowIsTheLocalClockCorrected) {
  setSupervisorClockOffset(100);
  const int64_t difference = int64_t{supervisorNow().value()} - TnTime().setLocalNow().value();
  resetSupervisorClock();
  EXPECT_GE(difference, 99);
  EXPECT_LE(difference, 100);
}

// The domain a session of a local account names is the computer's own, or none.
TEST_F(ClientTest, CurrentDomainNameIsTheLogonDomainOrADot) {
  EXPECT_EQ(str(currentDomainName()), ".");
  const struct {
    std::optional<std::string> logonDomain;
    std::optional<std::string> computer;
    const char* domain;
  } cases[] = {{"STUDIO", "NODE7", "STUDIO"}, {"NODE7", "NODE7", "."},
               {"node7", "NODE7", "node7"},   {"", "NODE7", "."},
               {std::nullopt, "NODE7", "."},  {"STUDIO", std::nullopt, "STUDIO"}};
  for (const auto& c : cases) {
    setPlatformIdentityForTest(c.logonDomain, c.computer);
    EXPECT_EQ(str(currentDomainName()), c.domain) << c.logonDomain.value_or("(none)");
  }
  writeConfig("client_host_domain = RENDER\n");
  EXPECT_EQ(str(currentDomainName()), "RENDER");
  setPlatformIdentityForTest(std::nullopt, std::nullopt);
}

}  // namespace

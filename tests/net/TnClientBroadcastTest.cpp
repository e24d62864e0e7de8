// Broadcasts and discovery, each inside a network namespace that the test makes for itself
// (TnNetworkNamespace.h), so that no datagram reaches the machine's own network. The
// supervisors take broadcasts on 0.0.0.0 with a shared port and answer from their own address;
// inside the namespace a broadcast comes back over loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/TnConfigList.h"
#include "config/TnDomain.h"
#include "core/TnErrorTable.h"
#include "core/TnFiles.h"
#include "net/TnClient.h"
#include "net/TnSupervisorCache.h"
#include "support/TnArrivalStamps.h"
#include "support/TnClientWorld.h"
#include "support/TnFormTesting.h"
#include "support/TnHandMadeFrames.h"
#include "support/TnLoopback.h"
#include "support/TnNetworkNamespace.h"

namespace {

// A datagram whose frame holds the body whole.
std::string wellFramed(const std::string& body) {
  return datagramOf(body, static_cast<uint32_t>(body.size()));
}

// The datagram that carries the envelope, as a host of the network sends it.
std::string datagramCarrying(const TnMessage& message) {
  return wellFramed(encodedMessage(message));
}

std::string answerOf(int32_t tag) { return datagramCarrying(TnMessage(tag)); }

// A message of tag 1 whose content, a config list of many empty option sets (12 bytes on the
// wire, and each makes a whole set), would make more memory than its bytes allow: its reading
// stops partway.
std::string overBoundMessage() {
  const std::string intField = std::string("\0\x01\0\x01", 4) + bigEndian(1);
  const std::string emptySet =
      std::string("\0\x0a\0\x04", 4) + bigEndian(TnConfig::kTypeCode) + bigEndian(0);
  std::string list = intField;
  for (int i = 0; i < 4900; ++i) list += emptySet;
  return bigEndian(1) + intField + std::string("\0\x03\0\x04", 4) +
         bigEndian(TnConfigList::kTypeCode) + bigEndian(static_cast<uint32_t>(list.size())) + list;
}

// The datagram of the version word alone: well framed, but no message.
const std::string kVersionWordAlone = wellFramed(bigEndian(1));

// Datagrams that hold no message. Their frames fail: too short (none at all, and a 3-byte one),
// of another version, with a length word of 0, or saying more than the datagram holds. Or their
// bodies do not read whole as a message: too short, the version word alone, a message of another
// version, and one whose reading stops at its memory bound.
std::vector<std::string> junkDatagrams() {
  const std::string message = encodedMessage(TnMessage(1));
  return {"",
          "abc",
          "\x07" + bigEndian(3) + "abc",
          "\x02" + bigEndian(0) + "abc",
          "\x02" + bigEndian(60000) + "abc",
          wellFramed("abc"),
          kVersionWordAlone,
          wellFramed(bigEndian(9) + message.substr(4)),
          wellFramed(overBoundMessage())};
}

// A datagram socket on every address of a port the system picks, so that broadcasts reach it too.
RawSocket datagramSocketOnAnyAddress() {
  RawSocket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&any), sizeof any);
  return socket;
}

// How many datagrams wait in the socket; they are read and dropped.
int drainDatagrams(const RawSocket& socket) {
  char buffer[65536];
  int count = 0;
  while (::recv(socket.fd(), buffer, sizeof buffer, MSG_DONTWAIT) >= 0) ++count;
  return count;
}

// A host of the network that answers a broadcast: once a datagram comes to its port (on every
// address, so broadcasts too), it sends its datagrams to the sender in turn, one every
// `everyMs`, and then the last one again at that pace until it is destroyed or `repeatForMs`
// have passed since it began (0: each goes once).
class Answerer {
 public:
  Answerer(std::vector<std::string> datagrams, int everyMs, int repeatForMs)
      : socket_(datagramSocketOnAnyAddress()),
        datagrams_(std::move(datagrams)),
        everyMs_(everyMs),
        repeatForMs_(repeatForMs) {
    port_ = boundPort(socket_.fd());
    thread_ = std::thread([this] { answer(); });
  }
  ~Answerer() {
    stop_ = true;
    thread_.join();
  }
  Answerer(const Answerer&) = delete;
  Answerer& operator=(const Answerer&) = delete;

  int port() const { return port_; }
  // True while it answers: it has started and neither its time nor the test has ended it.
  bool answering() const { return answering_; }
  // How many datagrams came after the one it answers, so far: the sends a client repeated. Call
  // it once the client is done.
  int repeatedRequests() {
    repeated_ += drainDatagrams(socket_);
    return repeated_;
  }

 private:
  void answer() {
    pollfd watched{socket_.fd(), POLLIN, 0};
    if (::poll(&watched, 1, 5000) <= 0) return;
    char buffer[65536];
    sockaddr_in from{};
    socklen_t size = sizeof from;
    if (::recvfrom(socket_.fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                   &size) < 0) {
      return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(repeatForMs_);
    answering_ = true;
    for (size_t next = 0; !stop_; ++next) {
      if (next >= datagrams_.size() && std::chrono::steady_clock::now() >= end) break;
      const std::string& datagram = datagrams_[std::min(next, datagrams_.size() - 1)];
      ::sendto(socket_.fd(), datagram.data(), datagram.size(), 0,
               reinterpret_cast<const sockaddr*>(&from), sizeof from);
      std::this_thread::sleep_for(std::chrono::milliseconds(everyMs_));
    }
    answering_ = false;
  }

  RawSocket socket_;
  std::vector<std::string> datagrams_;
  int everyMs_;
  int repeatForMs_;
  int port_ = 0;
  int repeated_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> answering_{false};
  std::thread thread_;
};

// A supervisor on a port of its own that answers only the second request it hears, and a
// stranger on another port: when the first request comes, the stranger sends its sender one
// datagram that holds no message.
class SecondRequestAnswerer {
 public:
  explicit SecondRequestAnswerer(std::string noise)
      : supervisor_(datagramSocketOnAnyAddress()),
        stranger_(datagramSocketOnAnyAddress()),
        noise_(std::move(noise)) {
    thread_ = std::thread([this] { answer(); });
  }
  ~SecondRequestAnswerer() { thread_.join(); }
  SecondRequestAnswerer(const SecondRequestAnswerer&) = delete;
  SecondRequestAnswerer& operator=(const SecondRequestAnswerer&) = delete;

  int port() const { return boundPort(supervisor_.fd()); }
  // Once the client is done: the requests the supervisor heard, and those the stranger did.
  int heardBySupervisor() { return heard_ + drainDatagrams(supervisor_); }
  int heardByStranger() { return drainDatagrams(stranger_); }

 private:
  // The next request to the supervisor within 5 s, with its sender; false when none came.
  bool hear(sockaddr_in& from) {
    pollfd watched{supervisor_.fd(), POLLIN, 0};
    if (::poll(&watched, 1, 5000) <= 0) return false;
    char buffer[65536];
    socklen_t size = sizeof from;
    if (::recvfrom(supervisor_.fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                   &size) < 0) {
      return false;
    }
    ++heard_;
    return true;
  }
  void answer() {
    sockaddr_in client{};
    if (!hear(client)) return;
    ::sendto(stranger_.fd(), noise_.data(), noise_.size(), 0,
             reinterpret_cast<const sockaddr*>(&client), sizeof client);
    if (!hear(client)) return;
    const std::string reply = answerOf(1);
    ::sendto(supervisor_.fd(), reply.data(), reply.size(), 0,
             reinterpret_cast<const sockaddr*>(&client), sizeof client);
  }

  RawSocket supervisor_;
  RawSocket stranger_;
  std::string noise_;
  int heard_ = 0;
  std::thread thread_;
};

class BroadcastTest : public ClientWorld {
 protected:
  // A supervisor that listens for requests on `address` and takes broadcasts (or, with
  // `udpAddress`, datagrams to that address) on the same port.
  static SupervisorProcess::Options broadcastListener(const std::string& address, int port,
                                                      const std::string& script,
                                                      const std::string& udpAddress = "0.0.0.0") {
    SupervisorProcess::Options options = on(address, port, script);
    options.udpAddress = udpAddress;
    return options;
  }
  std::string domainAnswer(const std::string& name, int32_t id) const {
    return storedEnvelope(name, 1, new TnDomain(TnString("north"), TnString("east"), id));
  }
  static size_t countTag(const std::vector<SupervisorJournalEntry>& entries, int tag) {
    size_t count = 0;
    for (const auto& entry : entries) count += entry.tag == tag ? 1 : 0;
    return count;
  }
};

TEST_F(BroadcastTest, BroadcastRequestTakesTheFirstAnswerStamped) {
  TN_IN_NETWORK_NAMESPACE([&] {
    SupervisorProcess supervisor(
        broadcastListener("127.0.0.1", 0, "500 echo 1\n501 reply 5\n502 reply 0\n"));
    ASSERT_TRUE(supervisor.started());
    configure("", supervisor.port(), "tn_domain = north\ntn_region = east\n");
    TnClient client;
    TnMessage request(500);
    request.setContent(new TnDomain(TnString("north")));
    TnMessage reply;
    ASSERT_TRUE(client.broadcastRequest(supervisor.port(), request, reply));
    EXPECT_EQ(reply.tag(), 1);
    EXPECT_EQ(str(reply.address().text()), "127.0.0.1");
    EXPECT_NE(dynamic_cast<TnDomain*>(reply.content()), nullptr);
    const auto entries = supervisor.waitForJournal(1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].transport, "udp");
    EXPECT_EQ(entries[0].user, str(currentUserName()));
    EXPECT_EQ(entries[0].domain, ".");
    EXPECT_EQ(entries[0].version, 530);
    EXPECT_EQ(entries[0].tarnDomain, "north");
    EXPECT_EQ(entries[0].tarnRegion, "east");

    // A refusal backs off over 10 seconds, an empty answer over 20.
    TnMessage refused(501);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(client.broadcastRequest(supervisor.port(), refused, reply));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: max connections reached.\n");
    EXPECT_TRUE(client.maxConnectionsHit());
    TnMessage empty(502);
    EXPECT_FALSE(client.broadcastRequest(supervisor.port(), empty, reply));
    EXPECT_FALSE(client.maxConnectionsHit());
    EXPECT_EQ(sleeps_, backOffs({10, 20}));
  });
}

TEST_F(BroadcastTest, BroadcastRequestGivesUpAfterSixSilentSends) {
  TN_IN_NETWORK_NAMESPACE([&] {
    SupervisorProcess supervisor(broadcastListener("127.0.0.1", 0, "* silence\n"));
    ASSERT_TRUE(supervisor.started());
    TnClient client;
    client.setBroadcastWait(100);
    TnMessage request(500);
    TnMessage reply;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(client.broadcastRequest(supervisor.port(), request, reply));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: udp receive socket timed out.\n");
    EXPECT_EQ(client.lastError().number(), TN_ERR_UDP_RECEIVE_TIMEOUT);
    EXPECT_EQ(supervisor.waitForJournal(6).size(), 6u);
    EXPECT_TRUE(sleeps_.empty());
  });
}

// Every answer is kept but refusals and empty ones, after what the list held.
TEST_F(BroadcastTest, BroadcastQueryGathersEveryAnswer) {
  TN_IN_NETWORK_NAMESPACE([&] {
    const Supervisors farm = startOnOnePort(
        {{"127.0.0.1", "* reply 1\n"}, {"127.0.0.2", "* reply 3\n"}, {"127.0.0.4", "* reply 5\n"}},
        [](SupervisorProcess::Options& options) { options.udpAddress = "0.0.0.0"; });
    ASSERT_EQ(farm.size(), 3u);
    const int port = farm[0]->port();
    TnClient client;
    client.setBroadcastWait(500);
    TnMessageList answers;
    answers.append(new TnMessage(42));
    TnMessage query(510);
    ASSERT_TRUE(client.broadcastQuery(port, query, answers));
    ASSERT_EQ(answers.count(), 3);
    EXPECT_EQ(answers.at(0)->tag(), 42);
    const int tags = answers.at(1)->tag() + answers.at(2)->tag();
    EXPECT_EQ(tags, 4);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(str(answers.at(i)->address().text()), "127.0.0.1");
    EXPECT_EQ(farm[2]->waitForJournal(1).size(), 1u);

    // Nobody answering: only what the list held counts.
    TnClient lonely;
    lonely.setBroadcastWait(50);
    TnMessageList none;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lonely.broadcastQuery(port + 1, query, none));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: udp receive socket timed out.\n");
    EXPECT_EQ(none.count(), 0);
  });
}

// A host that never stops answering holds the query only until its deadline, seven waits from its
// start (0.7 s here, against a minute of answers every 20 ms); one answering faster than the
// query's bound of answers fills it, and the query stops there and says so once.
TEST_F(BroadcastTest, BroadcastQueryEndsByItsDeadlineWithABoundedList) {
  TN_IN_NETWORK_NAMESPACE([&] {
    TnMessage query(510);
    {
      Answerer chatty({answerOf(1)}, 20, 60000);
      TnClient client;
      client.setBroadcastWait(100);
      TnMessageList answers;
      testing::internal::CaptureStdout();
      EXPECT_TRUE(client.broadcastQuery(chatty.port(), query, answers));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      EXPECT_TRUE(chatty.answering()) << "the query returned by its own deadline";
      EXPECT_GE(answers.count(), 1);
      EXPECT_LE(answers.count(), TnClient::kBroadcastAnswers);
    }
    // Refusals keep nothing; the deadline ends their flood too, as a time-out.
    {
      Answerer refusing({answerOf(5)}, 20, 60000);
      TnClient client;
      client.setBroadcastWait(100);
      TnMessageList none;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(client.broadcastQuery(refusing.port(), query, none));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: udp receive socket timed out.\n");
      EXPECT_EQ(client.lastError().number(), TN_ERR_UDP_RECEIVE_TIMEOUT);
      EXPECT_TRUE(refusing.answering());
      EXPECT_EQ(none.count(), 0);
    }
    {
      Answerer flood({answerOf(1)}, 1, 60000);
      TnClient client;
      client.setBroadcastWait(2000);
      TnMessageList answers;
      answers.append(new TnMessage(42));
      testing::internal::CaptureStdout();
      EXPECT_TRUE(client.broadcastQuery(flood.port(), query, answers));
      EXPECT_EQ(testing::internal::GetCapturedStdout(),
                "WARNING: more than 100 answers to a broadcast query: the first 100 are kept, the "
                "rest dropped.\n");
      EXPECT_EQ(answers.count(), 1 + TnClient::kBroadcastAnswers);
      EXPECT_TRUE(flood.answering());
    }
  });
}

// Datagrams that hold no message end no wait: the answers after them are all kept, and none
// had to be asked for again, for a query as for a request, which takes the answer behind them
// and does not back off.
TEST_F(BroadcastTest, JunkAmongAnswersEndsNoWait) {
  TN_IN_NETWORK_NAMESPACE([&] {
    const std::vector<std::string> junk = junkDatagrams();
    std::vector<std::string> script;
    for (size_t i = 0; i < junk.size(); ++i) {
      script.push_back(junk[i]);
      script.push_back(answerOf(static_cast<int32_t>(10 + i)));
    }
    TnMessage query(510);
    {
      Answerer answerer(script, 20, 0);
      TnClient client;
      client.setBroadcastWait(500);
      TnMessageList answers;
      ASSERT_TRUE(client.broadcastQuery(answerer.port(), query, answers));
      ASSERT_EQ(answers.count(), static_cast<int>(junk.size()));
      for (int i = 0; i < answers.count(); ++i) EXPECT_EQ(answers.at(i)->tag(), 10 + i);
      EXPECT_EQ(answerer.repeatedRequests(), 0);
    }
    {
      std::vector<std::string> junkThenAnswer = junk;
      junkThenAnswer.push_back(answerOf(1));
      Answerer answerer(junkThenAnswer, 20, 0);
      TnClient client;
      client.setBroadcastWait(500);
      TnMessage reply;
      ASSERT_TRUE(client.broadcastRequest(answerer.port(), query, reply));
      EXPECT_EQ(reply.tag(), 1);
      EXPECT_EQ(answerer.repeatedRequests(), 0);
      EXPECT_TRUE(sleeps_.empty());
    }
  });
}

// The wait that every broadcast shares (each send's, the gathering of a query's answers, each
// round of the supervisors' walk) takes every answer that arrived within it, however long the
// client took over the junk before it. Here every datagram waits in the socket before the wait
// starts, and reading an over-bound datagram takes longer than the whole wait of 1 ms.
TEST(BroadcastWait, AnAnswerBehindJunkSlowerThanTheWaitIsKept) {
  ASSERT_TRUE(holdArrivalStamps());
  LoopbackDatagram peer;
  TnConnection ours(kLoopbackHost, peer.port(), TN_TRANSPORT_UDP);
  ASSERT_EQ(ours.send("x", 1), 1);
  int ourPort = 0;
  peer.receive(1000, &ourPort);
  // Room for every datagram at once, whatever the system's default.
  const int room = 1 << 20;
  ::setsockopt(ours.socket(), SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  const std::string overBound = wellFramed(overBoundMessage());
  ASSERT_TRUE(peer.sendTo(ourPort, answerOf(10)));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(peer.sendTo(ourPort, overBound));
    ASSERT_TRUE(peer.sendTo(ourPort, answerOf(10 + i)));
  }
  ours.setTimeout(1);
  for (int i = 0; i <= 3; ++i) {
    TnMessage answer;
    ASSERT_TRUE(receiveMessageDatagram(ours, answer)) << i;
    EXPECT_EQ(answer.tag(), 10 + i);
  }
  TnMessage none;
  EXPECT_FALSE(receiveMessageDatagram(ours, none));
}

// Datagrams that hold no message, alone, are silence, whether their frame or their body fails:
// every wait runs its whole time, so the query and the request send six times and give up with
// a time-out and no back-off, and a stream of them that outlasts the query holds it no longer
// than its deadline.
TEST_F(BroadcastTest, JunkAloneIsSilence) {
  TN_IN_NETWORK_NAMESPACE([&] {
    TnMessage query(510);
    TnMessageList none;
    TnMessage reply;
    const struct {
      const char* name;
      std::function<bool(TnClient&, int)> call;
    } calls[] = {
        {"query",
         [&](TnClient& client, int port) { return client.broadcastQuery(port, query, none); }},
        {"request",
         [&](TnClient& client, int port) { return client.broadcastRequest(port, query, reply); }},
    };
    for (const std::string& datagram : {std::string("abc"), kVersionWordAlone}) {
      for (const auto& c : calls) {
        const std::string name = std::string(c.name) + " of " + std::to_string(datagram.size());
        Answerer junk({datagram}, 20, 60000);
        TnClient client;
        client.setBroadcastWait(100);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(c.call(client, junk.port())) << name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: udp receive socket timed out.\n")
            << name;
        EXPECT_EQ(client.lastError().number(), TN_ERR_UDP_RECEIVE_TIMEOUT) << name;
        EXPECT_EQ(junk.repeatedRequests(), TnClient::kBroadcastSends - 1) << name;
        EXPECT_TRUE(junk.answering()) << name << " returned by its own deadline";
      }
    }
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(sleeps_.empty());
  });
}

// A datagram that holds no message, from another port, changes nothing of the broadcast: every
// send after it still goes to the broadcast port, so the request and the query get the answer
// to their second send, from the supervisor that sent it.
TEST_F(BroadcastTest, NoiseRedirectsNoSend) {
  TN_IN_NETWORK_NAMESPACE([&] {
    TnMessage query(510);
    TnMessage reply;
    const struct {
      const char* name;
      std::function<bool(TnClient&, int)> call;
    } calls[] = {
        {"request",
         [&](TnClient& client, int port) {
           return client.broadcastRequest(port, query, reply) && reply.tag() == 1 &&
                  str(reply.address().text()) == "127.0.0.1";
         }},
        {"query",
         [&](TnClient& client, int port) {
           TnMessageList answers;
           return client.broadcastQuery(port, query, answers) && answers.count() == 1 &&
                  answers.at(0)->tag() == 1 && str(answers.at(0)->address().text()) == "127.0.0.1";
         }},
    };
    for (const std::string& noise : {std::string("x"), kVersionWordAlone}) {
      for (const auto& c : calls) {
        const std::string name = std::string(c.name) + " after " + std::to_string(noise.size());
        SecondRequestAnswerer farm(noise);
        TnClient client;
        client.setBroadcastWait(150);
        EXPECT_TRUE(c.call(client, farm.port())) << name;
        EXPECT_EQ(farm.heardBySupervisor(), 2) << name;
        EXPECT_EQ(farm.heardByStranger(), 0) << name;
      }
    }
    EXPECT_TRUE(sleeps_.empty());
  });
}

TEST_F(BroadcastTest, BroadcastDatagramReachesEveryListener) {
  TN_IN_NETWORK_NAMESPACE([&] {
    SupervisorProcess supervisor(broadcastListener("127.0.0.1", 0, ""));
    ASSERT_TRUE(supervisor.started());
    TnClient client;
    TnMessage datagram(520);
    EXPECT_TRUE(client.broadcastDatagram(supervisor.port(), datagram));
    const auto entries = supervisor.waitForJournal(1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].tag, 520);
    EXPECT_EQ(entries[0].transport, "udp");
  });
}

// With nothing listed and no fresh cache, a configured domain lets the client discover its
// supervisor: the answer's sender is remembered in the list and the cache file, and asked.
TEST_F(BroadcastTest, DiscoveryFindsRemembersAndAsksTheSupervisor) {
  TN_IN_NETWORK_NAMESPACE([&] {
    const std::string answer = domainAnswer("domain", 5);
    SupervisorProcess supervisor(broadcastListener(
        "127.0.0.1", 0, "401 message " + answer + "\n200 reply 1\n201 reply 5\n"));
    ASSERT_TRUE(supervisor.started());
    configure("", supervisor.port(), "tn_domain = north\ntn_region = east\n");
    TnClient client;
    TnMessage request(200);
    TnMessage reply;
    ASSERT_TRUE(client.requestSupervisor(request, reply));
    EXPECT_EQ(reply.tag(), 1);
    ASSERT_EQ(client.supervisorList().count(), 1);
    EXPECT_EQ(str(client.supervisorList().at(0)->host()), "127.0.0.1");
    const TnSupervisorCache cache;
    EXPECT_EQ(str(readFile(cache.path())), "127.0.0.1");

    auto entries = supervisor.waitForJournal(2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].tag, 401);
    EXPECT_EQ(entries[0].transport, "udp");
    TnDomain asked;
    ASSERT_EQ(asked.fromBinary(entries[0].content.data(),
                               static_cast<int64_t>(entries[0].content.size())),
              kReadOk);
    EXPECT_EQ(str(asked.name()), "north");
    EXPECT_EQ(str(asked.region()), "east");
    EXPECT_EQ(asked.id(), -1);

    // A supervisor that turns every request away: the cache, then discovery again; the list
    // still holds its address once.
    TnMessage refused(201);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(client.requestSupervisor(refused, reply));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(client.supervisorList().count(), 1);
    entries = supervisor.waitForJournal(6);
    EXPECT_EQ(countTag(entries, 401), 2u);
    EXPECT_EQ(countTag(entries, 201), 3u);
  });
}

// The secondary port's operations discover on that port.
TEST_F(BroadcastTest, SubOperationsDiscoverOnTheSecondaryPort) {
  TN_IN_NETWORK_NAMESPACE([&] {
    const std::string answer = domainAnswer("domain", 5);
    SupervisorProcess sub(broadcastListener("127.0.0.1", 0, "401 message " + answer + "\n"));
    ASSERT_TRUE(sub.started());
    configure("", 1,
              "tn_domain = north\nsupervisor_sub_port = " + std::to_string(sub.port()) + "\n");
    TnClient client;
    TnMessage request(700);
    TnMessage reply;
    EXPECT_TRUE(client.requestSupervisorSub(request, reply));
    const auto entries = sub.waitForJournal(2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].tag, 401);
    EXPECT_EQ(entries[1].tag, 700);
  });
}

// Discovery reads one answer a round, but datagrams that hold no message, by their frame or by
// their body, are dropped within a round's wait: an answer queued behind more of either than
// there are rounds is still found. The answer then comes again and again, so that the rounds
// after it need not wait.
TEST_F(BroadcastTest, DiscoveryFindsAnAnswerBehindMoreJunkThanRounds) {
  TN_IN_NETWORK_NAMESPACE([&] {
    TnMessage answer(1);
    answer.setContent(new TnDomain(TnString("north"), TnString("east"), 5));
    std::vector<std::string> script;
    for (int i = 0; i < 120; ++i) {
      script.push_back("abc");
      script.push_back(kVersionWordAlone);
    }
    script.push_back(datagramCarrying(answer));
    Answerer answerer(script, 1, 10000);
    configure("", answerer.port());
    TnClient client;
    TnHostNameList found;
    ASSERT_TRUE(client.discoverSupervisors(found, true));
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(str(found.at(0)->host()), "127.0.0.1");
    EXPECT_EQ(found.at(0)->id(), 5);
  });
}

// Discovery asks by broadcast and each listed supervisor directly, and keeps every answering
// address once with the id its domain record gives; without force a listed farm is taken as
// it stands. Each round reads one answer, so answers that all come at once queue up behind each
// other: the supervisors pace theirs, so that a supervisor the machine schedules late is still
// read within the rounds.
TEST_F(BroadcastTest, DiscoverSupervisorsGathersEveryAnsweringAddressOnce) {
  TN_IN_NETWORK_NAMESPACE([&] {
    SupervisorProcess broadcastOnly(broadcastListener(
        "127.0.0.1", 0, "401 delay 20 message " + domainAnswer("five", 5) + "\n"));
    ASSERT_TRUE(broadcastOnly.started());
    SupervisorProcess listed(
        broadcastListener("127.0.0.2", broadcastOnly.port(),
                          "401 delay 20 message " + domainAnswer("six", 6) + "\n", "127.0.0.2"));
    ASSERT_TRUE(listed.started());
    SupervisorProcess mute(
        broadcastListener("127.0.0.4", broadcastOnly.port(), "* delay 20 reply 1\n"));
    ASSERT_TRUE(mute.started());
    configure("127.0.0.2", broadcastOnly.port());

    TnClient client;
    TnHostNameList found;
    ASSERT_TRUE(client.discoverSupervisors(found, false));
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(str(found.at(0)->host()), "127.0.0.2");
    EXPECT_TRUE(listed.journal().empty());

    // What the caller's list held stays first; an answer without a domain record (the mute
    // supervisor's) adds nothing.
    TnHostNameList discovered;
    discovered.append(new TnHostName(TnString("10.0.0.9")));
    ASSERT_TRUE(client.discoverSupervisors(discovered, true));
    ASSERT_EQ(discovered.count(), 3);
    EXPECT_EQ(str(discovered.at(0)->host()), "10.0.0.9");
    std::map<std::string, int> ids;
    for (int i = 1; i < 3; ++i) ids[str(discovered.at(i)->host())] = discovered.at(i)->id();
    EXPECT_EQ(ids, (std::map<std::string, int>{{"127.0.0.1", 5}, {"127.0.0.2", 6}}));
    EXPECT_FALSE(mute.journal().empty());
  });
}

}  // namespace

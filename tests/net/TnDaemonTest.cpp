/*
 * Tests TnDaemon through a recording subclass that logs the tag, version, MAC and message id of
 * each handled envelope and answers every one with tag 1, while client threads or raw sockets talk
 * to it over loopback. Each test first opens endpoints (listenOrExit, addEndpoint plus openAll, or
 * addAndOpen), then starts its client, then calls serve with a bound on connections. It joins the
 * client before checking what was recorded. Domain restriction comes from a temporary config
 * folder named through environment variables, and process-wide log routing and exit paths run in
 * death tests.
 */
#include "net/TnDaemon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/TnErrorTable.h"
#include "core/TnLogger.h"
#include "net/TnLocalAdapter.h"
#include "support/TnFormTesting.h"
#include "support/TnLoopback.h"
#include "support/TnSavedEnvironment.h"
#include "support/TnTempFolder.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

// One handled envelope as the handler saw it; the MAC is copied into a std::string so the record
// outlives the message.
struct Seen {
  int32_t tag;
  int32_t version;
  std::string mac;
  int32_t messageId;
};

// Records what reaches the handlers and answers every envelope with tag 1.
class RecordingDaemon : public TnDaemon {
 public:
  // Fixed timeouts so a client that never comes ends a wait instead of hanging the test; the
  // rejectOne test checks that the 2000 is still set afterwards.
  RecordingDaemon() {
    setTimeout(2000);
    setConnectionTimeout(1000);
  }
  // The reply is checked inside the handler, so a failed reply fails the test even when the client
  // only sees a missing answer.
  void handleMessage(int32_t tag, TnMessage& message, TnConnection& connection) override {
    seen.push_back(
        Seen{tag, message.version(), message.macAddress().value().cStr(), connection.messageId()});
    TnMessage answer(1);
    EXPECT_TRUE(reply(answer, connection));
  }
  // Raw transports skip envelope decoding and land here; only the transport type is kept and
  // nothing is read from the connection.
  void handleStream(TnConnection& connection) override {
    streams.push_back(connection.transportType());
  }

  std::vector<Seen> seen;
  std::vector<int32_t> streams;
};

// The daemon listening on loopback tcp at a port the system chooses.
void listenOnLoopback(TnDaemon& daemon) { ASSERT_TRUE(daemon.listenOrExit(kLoopback, 0)); }

// Sends hand-made envelope bytes as one frame and returns the answer's tag, or -1.
int sendEnvelopeBytes(int port, const std::vector<unsigned char>& envelope) {
  TnConnection connection(kLoopbackHost, port, TN_TRANSPORT_TCP);
  connection.setTimeout(2000);
  // A failed send and a missing or undecodable answer both give -1, which cannot be confused with
  // the daemon's reply tag of 1.
  if (connection.send(reinterpret_cast<const char*>(envelope.data()),
                      static_cast<int64_t>(envelope.size())) <= 0) {
    return -1;
  }
  // An absent block means the daemon closed or timed out without answering, which is what happens
  // to envelopes it drops.
  const TnByteBlock answer = connection.receive();
  if (!answer.isPresent()) return -1;
  TnMessage reply;
  decodeBinary(reply, answer.data(), answer.size());
  return reply.tag();
}

TEST(TnDaemon, ServeCountsHandledConnectionsAndStopsAtItsBound) {
  RecordingDaemon daemon;
  listenOnLoopback(daemon);
  // A bound of zero or below serves nothing and answers 0 at once, even with the endpoint open.
  EXPECT_EQ(daemon.serve(0), 0);
  EXPECT_EQ(daemon.serve(-5), 0);

  std::thread client([&] {
    TnMessage request(200);
    TnMessage reply;
    EXPECT_TRUE(exchangeEnvelope(daemon.port(0), request, reply));
    EXPECT_EQ(reply.tag(), 1);
  });
  // A shorter timeout makes the waits for connections that never come end quickly once the single
  // client has been served.
  daemon.setTimeout(1000);
  // One served, then a wait in vain: a bounded serve answers 0.
  EXPECT_EQ(daemon.serve(3), 0);
  client.join();
  ASSERT_EQ(daemon.seen.size(), 1u);
  EXPECT_EQ(daemon.seen[0].tag, 200);
}

TEST(TnDaemon, EnvelopesGetAVersionAndAMacAddressWhenTheyLackThem) {
  RecordingDaemon daemon;
  listenOnLoopback(daemon);
  std::thread client([&] {
    // Only a tag: version word 1, then field 1 of kind int holding 12.
    EXPECT_EQ(sendEnvelopeBytes(daemon.port(0), hex("00 00 00 01 00 01 00 01 00 00 00 0c")), 1);
    // A second client stamps its own MAC, which the daemon must keep rather than replace.
    TnMessage stamped(13);
    stamped.setMacAddress(TnMacaddress("0a:1b:2c:3d:4e:5f"));
    TnMessage reply;
    EXPECT_TRUE(exchangeEnvelope(daemon.port(0), stamped, reply));
    // The reply carries the daemon's own MAC address.
    EXPECT_EQ(reply.macAddress().value(), findLocalMacAddress().value());
  });
  // Both envelopes count, including the hand-made one that lacked version and MAC.
  EXPECT_EQ(daemon.serve(2), 2);
  client.join();
  ASSERT_EQ(daemon.seen.size(), 2u);
  EXPECT_EQ(daemon.seen[0].tag, 12);
  // The bare envelope is expected to get version 350, and the connection reports the same number
  // as its message id.
  EXPECT_EQ(daemon.seen[0].version, 350);
  EXPECT_EQ(daemon.seen[0].messageId, 350);
  EXPECT_EQ(daemon.seen[0].mac, "EE:EE:7F:00:00:01");
  EXPECT_EQ(daemon.seen[1].version, 530);
  EXPECT_EQ(daemon.seen[1].mac, "0A:1B:2C:3D:4E:5F");
  EXPECT_EQ(macAddressForPeer(TnAddress(TnString("192.168.1.10"))).value(),
            TnString("EE:EE:C0:A8:01:0A"));
}

TEST(TnDaemon, UnusableEnvelopesAreDroppedUncounted) {
  RecordingDaemon daemon;
  listenOnLoopback(daemon);
  std::thread client([&] {
    // Tag 0: nothing usable. Then bytes that are no envelope at all.
    EXPECT_EQ(sendEnvelopeBytes(daemon.port(0), hex("00 00 00 01 00 01 00 01 00 00 00 00")), -1);
    EXPECT_EQ(sendEnvelopeBytes(daemon.port(0), hex("ff ff ff")), -1);
  });
  // Two connections arrived, but neither is counted because neither yielded a usable envelope.
  EXPECT_EQ(daemon.serve(2), 0);
  client.join();
  EXPECT_TRUE(daemon.seen.empty());
}

TEST(TnDaemon, RawStreamsGoToTheStreamHandler) {
  RecordingDaemon daemon;
  ASSERT_TRUE(daemon.listenOrExit(kLoopback, 0, TN_TRANSPORT_RAW_TCP));
  // The client socket is held for the whole test so that serve finds a pending connection to
  // accept and count.
  RawSocket client = connectLoopback(daemon.port(0));
  EXPECT_EQ(daemon.serve(1), 1);
  EXPECT_EQ(daemon.streams, std::vector<int32_t>{TN_TRANSPORT_RAW_TCP});
}

class RestrictedDomain : public testing::Test {
 protected:
  // Saved variables are cleared before both folders point at the temporary folder, whose tn.conf
  // turns on restrict_domain.
  void SetUp() override {
    environment_.unsetAll();
    setenv("TN_CONFIG_FOLDER", folder_.path().c_str(), 1);
    setenv("TN_COMMON_DATA_FOLDER", folder_.path().c_str(), 1);
    folder_.write("tn.conf", "client_flags = restrict_domain\n");
  }

  TempFolder folder_;
  SavedEnvironment environment_{{"TN_CONFIG_FOLDER", "TN_COMMON_DATA_FOLDER"}};
};

TEST_F(RestrictedDomain, EnvelopesWithoutAFarmDomainAreTurnedAway) {
  RecordingDaemon daemon;
  listenOnLoopback(daemon);
  // Slot 1 becomes a udp endpoint on the tcp port; if addAndOpen reports false, opening that slot
  // directly is tried instead.
  ASSERT_TRUE(daemon.addAndOpen(kLoopback, daemon.port(0), TN_TRANSPORT_UDP) ||
              daemon.openDatagram(1));
  std::thread client([&] {
    TnMessage anonymous(200);
    TnMessage reply(99);
    EXPECT_TRUE(exchangeEnvelope(daemon.port(0), anonymous, reply));
    // The reply starts as tag 99, so reading 0 shows the daemon answered the anonymous tcp
    // envelope but with an empty reply.
    EXPECT_EQ(reply.tag(), 0);
    TnErr err;
    // Over udp the anonymous envelope gets no answer at all, so the exchange ends with a receive
    // timeout after 300.
    EXPECT_FALSE(exchangeEnvelope(daemon.port(0), anonymous, reply, &err, TN_TRANSPORT_UDP, 300));
    EXPECT_EQ(err.number(), TN_ERR_UDP_RECEIVE_TIMEOUT);
    TnMessage member(201);
    member.setTarnDomain("north");
    EXPECT_TRUE(exchangeEnvelope(daemon.port(0), member, reply));
    EXPECT_EQ(reply.tag(), 1);
  });
  testing::internal::CaptureStdout();
  // Three envelopes arrive but only the domain member is handled and counted; the captured output
  // holds a single warning line naming the peer.
  EXPECT_EQ(daemon.serve(3), 1);
  const std::string log = testing::internal::GetCapturedStdout();
  client.join();
  ASSERT_EQ(daemon.seen.size(), 1u);
  EXPECT_EQ(daemon.seen[0].tag, 201);
  EXPECT_EQ(log, "WARNING: ignoring undefined domain communication - 127.0.0.1\n");
}

TEST(TnDaemon, TheByteLimitEndsAnEndlessServe) {
  RecordingDaemon daemon;
  listenOnLoopback(daemon);
  // The byte limit is static and shared by every daemon in the process, so it is restored to -1 at
  // the end for later tests.
  TnDaemon::setByteLimit(0);
  std::thread client([&] {
    TnMessage request(200);
    TnMessage reply;
    EXPECT_TRUE(exchangeEnvelope(daemon.port(0), request, reply));
  });
  // Without the zero byte limit an endless serve would not return; here it stops after the one
  // connection.
  EXPECT_EQ(daemon.serve(TnDaemon::kServeForever), 1);
  client.join();
  TnDaemon::setByteLimit(-1);
  EXPECT_EQ(TnDaemon::byteLimit(), -1);
}

TEST(TnDaemon, RejectOneRefusesOnlyOnLowPriorityEndpoints) {
  RecordingDaemon ordinary;
  listenOnLoopback(ordinary);
  TnAddress peer;
  // A daemon with only ordinary endpoints refuses nothing.
  EXPECT_FALSE(ordinary.rejectOne(peer));

  RecordingDaemon daemon;
  daemon.addEndpoint(kLoopback, 0, 0, TN_TRANSPORT_TCP, TnEndpointSet::kFlagLowPriority);
  ASSERT_TRUE(daemon.openAll());
  std::thread client([&] {
    TnMessage request(200);
    TnMessage reply;
    EXPECT_TRUE(exchangeEnvelope(daemon.port(0), request, reply));
    // The client still gets an answer from a rejected connection: tag 5 with version 350, not the
    // handler's tag 1.
    EXPECT_EQ(reply.tag(), 5);
    EXPECT_EQ(reply.version(), 350);
  });
  bool refused = false;
  // Retries for about two seconds, in steps of 10 ms, because the client thread connects at an
  // unknown moment.
  for (int i = 0; i < 200 && !refused; ++i) {
    refused = daemon.rejectOne(peer);
    if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  client.join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(peer.text(), TnString("127.0.0.1"));
  EXPECT_EQ(daemon.timeout(), 2000);
}

TEST(TnDaemon, ReportsItsEndpointsAndOutput) {
  RecordingDaemon daemon;
  listenOnLoopback(daemon);
  testing::internal::CaptureStdout();
  daemon.reportEndpoints();
  daemon.setOutput("stderr", 3);
  // Of these two setOutput calls, the captured output holds only one pipe line.
  daemon.setOutput("", 3);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "INFO: opened address: 127.0.0.1 port: " + std::to_string(daemon.port(0)) +
                     " type: tcp.\nINFO: mac address: " + findLocalMacAddress().text().cStr() +
                     "\nINFO: pipe output to STDOUT\n");
  // Nothing was recorded: rotation has no files to look at.
  daemon.rotateLogs();
}

// Five weekly files of ascending age, a daemon keeping 2: the exit status says whether
// exactly the two newest stayed.
int rotateFiveKeepingTwo(const TempFolder& folder) {
  const std::string base = folder.at("daemon.log");
  for (int week = 0; week < 5; ++week) {
    const std::string name = folder.write("daemon.log." + std::to_string(week * 10), "old\n");
    // Week w gets modification time 1000000 + w*1000, so daemon.log.40 is the newest and
    // daemon.log.0 the oldest; keeping 2 should leave .40 and .30.
    const utimbuf times{1000000 + week * 1000, 1000000 + week * 1000};
    utime(name.c_str(), &times);
  }
  setLogMask(0);
  RecordingDaemon daemon;
  daemon.setOutput(base.c_str(), 2);
  daemon.rotateLogs();
  const bool kept = std::filesystem::exists(base + ".40") &&
                    std::filesystem::exists(base + ".30") &&
                    !std::filesystem::exists(base + ".20") &&
                    !std::filesystem::exists(base + ".10") && !std::filesystem::exists(base + ".0");
  // The exit status carries the result out of the death-test child process.
  return kept ? 0 : 1;
}

// Routing the log is process-wide and happens once, so it runs in a child process.
TEST(TnDaemonDeathTest, OutputGoesToWeeklyFilesAndRotationKeepsTheNewest) {
  TempFolder folder;
  EXPECT_EXIT(std::exit(rotateFiveKeepingTwo(folder)), testing::ExitedWithCode(0), "");
}

TEST(TnDaemonDeathTest, ListenOrExitEndsTheProcessWhenNothingOpens) {
  // holder keeps the port bound so the daemon's bind fails; with no retries listenOrExit ends the
  // child with status 1.
  LoopbackListener holder;
  EXPECT_EXIT(
      {
        RecordingDaemon daemon;
        daemon.setBindRetry(0, 0);
        daemon.listenOrExit(kLoopback, holder.port());
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace

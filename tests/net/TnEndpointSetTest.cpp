/*
 * Tests TnEndpointSet, a table of listening tcp and udp endpoints with a fixed maximum size,
 * covering adding slots, opening them, waiting for a ready slot by flag, and turning readiness
 * into TnConnection objects. Endpoints are added with addEndpoint and opened with openAll or
 * openDatagram, or added and opened in one step with addAndOpen. wait and poll then report which
 * slot is ready, and nextConnection accepts a stream or wraps a datagram socket. Failures surface
 * as error numbers through status(), bind retries print progress to stdout, and a platform sleeper
 * hook lets a test record a pause instead of sleeping.
 */
#include "net/TnEndpointSet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/TnErrorTable.h"
#include "platform/PlatformClock.h"
#include "support/TnLoopback.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

// transportName fills the given string and returns it; the copy into std::string lets the tests
// compare it with literals.
std::string nameOf(const TnEndpointSet& set, int index) {
  TnString name;
  return set.transportName(index, name).cStr();
}

std::string messageOf(const TnErr& err) {
  TnString text;
  return err.message(text).cStr();
}

// A datagram sent to the endpoint from a fresh socket.
void poke(int port) {
  LoopbackDatagram sender;
  // The explicit length of 6 is needed because the bytes contain zeros that would cut a C string
  // short; the endpoint decodes them to the one-byte body x.
  sender.sendTo(port, std::string("\x02\x00\x00\x00\x01x", 6));
}

TEST(TnEndpointSet, PortZeroBecomesTheChosenPortAndAcceptsAConnection) {
  TnEndpointSet set;
  // The expected defaults before any endpoint exists: type code 85, timeout 30000, and not open.
  EXPECT_EQ(set.typeCode(), 85);
  EXPECT_EQ(set.timeout(), 30000);
  EXPECT_FALSE(set.isOpen());
  // Port 0 lets the system choose, and port(0) reports the port actually bound.
  ASSERT_TRUE(set.addAndOpen(kLoopback, 0));
  EXPECT_TRUE(set.isOpen());
  EXPECT_GT(set.port(0), 0);
  EXPECT_EQ(set.address(0), kLoopback);
  EXPECT_EQ(nameOf(set, 0), "tcp");
  EXPECT_GT(set.hostName().length(), 0);

  // With a zero timeout and no client, wait answers kWaitNothing at once and nextConnection gives
  // null instead of blocking.
  set.setTimeout(0);
  EXPECT_EQ(set.wait(-1), TnEndpointSet::kWaitNothing);
  EXPECT_EQ(set.lastWaitStatus(), TnEndpointSet::kWaitNothing);
  EXPECT_EQ(set.nextConnection(-1), nullptr);

  RawSocket client = connectLoopback(set.port(0));
  ASSERT_TRUE(client.valid());
  set.setTimeout(2000);
  const std::unique_ptr<TnConnection> accepted = set.nextConnection(-1);
  ASSERT_NE(accepted, nullptr);
  // After a successful accept the last wait status is the index of the ready slot, here 0.
  EXPECT_EQ(set.lastWaitStatus(), 0);
  EXPECT_EQ(accepted->transportType(), TN_TRANSPORT_TCP);
  EXPECT_TRUE(accepted->isOpen());
  EXPECT_EQ(accepted->peerAddress().text(), TnString("127.0.0.1"));
  // The accepted connection's port is the client's local port.
  EXPECT_EQ(accepted->port(), boundPort(client.fd()));
}

TEST(TnEndpointSet, DatagramConnectionsBorrowTheEndpointsSocket) {
  TnEndpointSet set;
  ASSERT_TRUE(set.addAndOpen(kLoopback, 0, TN_TRANSPORT_UDP));
  EXPECT_EQ(nameOf(set, 0), "udp");
  set.setTimeout(2000);
  // Two rounds show that destroying the first connection leaves the endpoint's socket usable,
  // since each connection shares that descriptor.
  for (int round = 0; round < 2; ++round) {
    poke(set.port(0));
    const std::unique_ptr<TnConnection> connection = set.nextConnection(-1);
    ASSERT_NE(connection, nullptr) << round;
    EXPECT_EQ(connection->transportType(), TN_TRANSPORT_UDP);
    EXPECT_EQ(connection->socket(), set.socket(0));
    const TnByteBlock body = connection->receive();
    ASSERT_TRUE(body.isPresent()) << round;
    EXPECT_EQ(std::string(body.data(), 1), "x");
  }
  EXPECT_TRUE(set.isOpen());
}

// Servers on one host that all take broadcasts share their datagram port; without the flag the
// second bind is refused.
TEST(TnEndpointSet, SharedDatagramPortsBindTogether) {
  TnEndpointSet first;
  first.setBindRetry(0, 0);
  // The shared-port flag on both sets lets the second bind the same udp port.
  first.addEndpoint(kLoopback, 0, 0, TN_TRANSPORT_UDP, TnEndpointSet::kFlagSharedPort);
  ASSERT_TRUE(first.openDatagram(0));
  const int port = first.port(0);

  TnEndpointSet shared;
  shared.setBindRetry(0, 0);
  shared.addEndpoint(kLoopback, 0, port, TN_TRANSPORT_UDP, TnEndpointSet::kFlagSharedPort);
  EXPECT_TRUE(shared.openDatagram(0));
  EXPECT_EQ(shared.port(0), port);

  TnEndpointSet alone;
  alone.setBindRetry(0, 0);
  alone.addEndpoint(kLoopback, 0, port, TN_TRANSPORT_UDP, TnEndpointSet::kFlagOrdinary);
  // With the ordinary flag the same port is refused and the set records TN_ERR_SERVER_UDP_BIND.
  EXPECT_FALSE(alone.openDatagram(0));
  EXPECT_EQ(alone.status().number(), TN_ERR_SERVER_UDP_BIND);
}

TEST(TnEndpointSet, WaitChoosesByFlags) {
  TnEndpointSet set;
  // Slot 0 is low priority and slot 1, added without flags, is ordinary.
  set.addEndpoint(kLoopback, 0, 0, TN_TRANSPORT_UDP, TnEndpointSet::kFlagLowPriority);
  set.addEndpoint(kLoopback, 0, TN_TRANSPORT_UDP);
  ASSERT_TRUE(set.openAll());
  poke(set.port(0));
  poke(set.port(1));
  set.setTimeout(2000);
  // Until both have their datagram, within a bound.
  for (int i = 0; i < 200 && !(set.poll(TnEndpointSet::kFlagLowPriority) &&
                               set.poll(TnEndpointSet::kFlagOrdinary));
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // With both slots ready, an unfiltered wait picks the ordinary slot 1; a flag restricts the
  // choice to slots carrying it.
  EXPECT_EQ(set.wait(-1), 1);
  EXPECT_EQ(set.wait(TnEndpointSet::kFlagLowPriority), 0);
  EXPECT_EQ(set.wait(TnEndpointSet::kFlagOrdinary), 1);

  TnEndpointSet ordinary;
  ASSERT_TRUE(ordinary.addAndOpen(kLoopback, 0, TN_TRANSPORT_UDP));
  poke(ordinary.port(0));
  ordinary.setTimeout(2000);
  ASSERT_EQ(ordinary.wait(-1), 0);
  // No slot has the low-priority flag, so the wait reports nothing even though a datagram is
  // waiting.
  EXPECT_EQ(ordinary.wait(TnEndpointSet::kFlagLowPriority), TnEndpointSet::kWaitNothing);
  EXPECT_FALSE(ordinary.poll(TnEndpointSet::kFlagLowPriority));
}

TEST(TnEndpointSet, AnEmptySetHasNothingToWaitFor) {
  TnEndpointSet set;
  EXPECT_FALSE(set.poll(-1));
  // A wait on nothing still pauses a second before it answers; the pause is recorded here, not
  // slept.
  std::vector<int64_t> sleeps;
  setPlatformSleeperForTest([&sleeps](int64_t milliseconds) { sleeps.push_back(milliseconds); });
  EXPECT_EQ(set.wait(-1), TnEndpointSet::kWaitNothing);
  setPlatformSleeperForTest(nullptr);
  // Exactly one pause of 1000 is recorded for the wait on an empty set.
  EXPECT_EQ(sleeps, std::vector<int64_t>{1000});
  // Closing an empty set succeeds.
  EXPECT_TRUE(set.closeAll());
}

TEST(TnEndpointSet, SlotsOpenOnceAndNeverPastTheTable) {
  TnEndpointSet stream;
  ASSERT_TRUE(stream.addAndOpen(kLoopback, 0));
  // A second addAndOpen on an open tcp set fails without setting an error, and slot 1 gets no
  // socket.
  EXPECT_FALSE(stream.addAndOpen(kLoopback, 0));
  EXPECT_EQ(stream.status().number(), 0);
  EXPECT_EQ(stream.socket(1), -1);

  TnEndpointSet datagram;
  ASSERT_TRUE(datagram.addAndOpen(kLoopback, 0, TN_TRANSPORT_UDP));
  EXPECT_FALSE(datagram.addAndOpen(kLoopback, 0, TN_TRANSPORT_UDP));
  // The same refusal on a udp set records TN_ERR_SERVER_UDP_OPEN.
  EXPECT_EQ(datagram.status().number(), TN_ERR_SERVER_UDP_OPEN);

  // Closed slots keep their handles: the set cannot open again.
  EXPECT_TRUE(stream.closeAll());
  EXPECT_FALSE(stream.isOpen());
  EXPECT_FALSE(stream.openAll());

  TnEndpointSet full;
  for (int i = 0; i < TnEndpointSet::kMaxEndpoints; ++i) {
    // addEndpoint returns the new count; once kMaxEndpoints is reached further adds change nothing
    // and return the cap.
    EXPECT_EQ(full.addEndpoint(kLoopback, 0, TN_TRANSPORT_TCP), i + 1);
  }
  EXPECT_EQ(full.addEndpoint(kLoopback, 0, TN_TRANSPORT_TCP), TnEndpointSet::kMaxEndpoints);
  EXPECT_FALSE(full.addAndOpen(kLoopback, 0));
  EXPECT_EQ(full.count(), TnEndpointSet::kMaxEndpoints);

  const struct {
    int32_t transport;
    const char* name;
  } names[] = {
      {3, "unknown"}, {5, "ssl_tcp"}, {6, "multicast_udp"}, {7, "ssl_raw_tcp"}, {8, "unknown"}};
  TnEndpointSet named;
  // These slots are never opened; their names come from the transport code alone.
  for (const auto& n : names) named.addEndpoint(0, 0, n.transport);
  for (int i = 0; i < named.count(); ++i) EXPECT_EQ(nameOf(named, i), names[i].name);
}

// The set watches every endpoint it has, not only the first 64.
TEST(TnEndpointSet, EveryEndpointIsWatched) {
  TnEndpointSet set;
  for (int i = 0; i < 100; ++i) set.addEndpoint(kLoopback, 0, TN_TRANSPORT_UDP);
  ASSERT_TRUE(set.openAll());
  set.setTimeout(2000);
  poke(set.port(99));
  // The ready slot is reported by its index, 99.
  EXPECT_EQ(set.wait(-1), 99);
}

// A closed endpoint is never waited on again, even when its old descriptor number now belongs
// to another socket.
TEST(TnEndpointSet, ClosedEndpointsAreNotWatched) {
  TnEndpointSet set;
  ASSERT_TRUE(set.addAndOpen(kLoopback, 0, TN_TRANSPORT_UDP));
  const int old = set.socket(0);
  set.closeAll();
  LoopbackDatagram reuse;
  // The fresh socket may reuse the closed descriptor number; a datagram to it must not wake the
  // closed set.
  poke(reuse.port());
  set.setTimeout(100);
  EXPECT_EQ(set.wait(-1), TnEndpointSet::kWaitNothing);
  // closeAll leaves the old descriptor number in the slot.
  EXPECT_EQ(set.socket(0), old);
}

TEST(TnEndpointSet, ABindThatKeepsFailingGivesUpAfterItsBudget) {
  LoopbackListener holder;
  TnEndpointSet set;
  set.setBindRetry(10, 1);
  testing::internal::CaptureStdout();
  // holder keeps the port bound, so every bind fails with address already in use.
  EXPECT_FALSE(set.addAndOpen(kLoopback, holder.port()));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(set.status().number(), TN_ERR_SERVER_TCP_BIND);
  EXPECT_EQ(messageOf(set.status()), "tcp bind fail: Address already in use");
  // A budget of 10 allows one more try, announced once.
  EXPECT_NE(log.find("waiting for tcp socket to open up - port: " + std::to_string(holder.port())),
            std::string::npos);
  // A search for a second waiting line, starting just past the first one, finds nothing.
  EXPECT_EQ(log.find("waiting", log.find("waiting") + 1), std::string::npos);
  EXPECT_FALSE(set.isOpen());
}

}  // namespace

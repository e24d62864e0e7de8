// Peers that lie, stall, drip and flood, against the receive paths of a connection and against
// a daemon (the test supervisor's process). Each hostile peer must end with a clear error, in
// bounded time and memory, and the daemon must go on serving the next honest client.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/TnErrorTable.h"
#include "support/TnHandMadeFrames.h"
#include "support/TnLoopback.h"
#include "support/TnSupervisorProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kPayload(200, 'p');

int64_t millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A frame whose body really decompresses to `actual` zero bytes while the header claims `stated`.
std::string bombFrame(size_t actual, uint32_t stated) {
  const std::string body = zlibCompress(std::string(actual, '\0'));
  return frameOf(body, static_cast<uint32_t>(body.size()), stated);
}

// Sends the bytes from a raw peer, one byte every `intervalMs` (0: all at once), and keeps the
// stream open until `holdMs` have passed or the other side closes.
void hostileStream(int port, const std::string& bytes, int intervalMs, int holdMs) {
  RawSocket peer = connectLoopback(port);
  if (intervalMs == 0) {
    peer.sendAll(bytes);
  } else {
    const auto stop = Clock::now() + std::chrono::milliseconds(holdMs);
    for (size_t i = 0; i < bytes.size() && Clock::now() < stop; ++i) {
      if (!peer.sendAll(bytes.substr(i, 1))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
  }
  peer.peerClosedWithin(holdMs);
}

// The receive of one connection facing the hostile bytes: its error code and how long it took.
struct Outcome {
  int32_t code;
  int64_t elapsedMs;
};

Outcome receiveFrom(const std::string& bytes, int intervalMs, int32_t timeoutMs) {
  LoopbackListener listener;
  TnConnection ours(kLoopbackHost, listener.port(), TN_TRANSPORT_TCP);
  ours.setTimeout(timeoutMs);
  RawSocket peer = listener.accept();
  std::thread sender([&] {
    if (intervalMs == 0) {
      peer.sendAll(bytes);
      return;
    }
    for (size_t i = 0; i < bytes.size() && peer.sendAll(bytes.substr(i, 1)); ++i) {
      if (peer.peerClosedWithin(intervalMs)) return;
    }
  });
  const auto start = Clock::now();
  const TnByteBlock received = ours.receive();
  const Outcome outcome{received.isPresent() ? 0 : ours.error().number(), millisecondsSince(start)};
  ours.close();
  sender.join();
  return outcome;
}

TEST(TnHostilePeer, ReceivePathsEndEachLieWithAClearErrorInBoundedTime) {
  const std::string honest = frameOf(kPayload);
  struct Case {
    const char* name;
    std::string bytes;
    int intervalMs;
    int32_t code;
  } cases[] = {
      {"truncated header", honest.substr(0, 6), 0, TN_ERR_TCP_RECEIVE_TIMEOUT},
      {"truncated body", honest.substr(0, honest.size() - 3), 0, TN_ERR_TCP_RECEIVE_TIMEOUT},
      {"compressed length larger than the body", frameOf(honest.substr(9), 5000, 200), 0,
       TN_ERR_TCP_RECEIVE_TIMEOUT},
      {"raw length smaller than the body", frameOf(honest.substr(9), honest.size() - 9, 100), 0,
       TN_ERR_UNCOMPRESS},
      {"bomb: 64 MiB of zeros stated as 1 MiB", bombFrame(64 << 20, 1 << 20), 0, TN_ERR_UNCOMPRESS},
      {"bomb: a small body stated as 200 MiB", bombFrame(1000, 200u << 20), 0, TN_ERR_UNCOMPRESS},
      {"bomb: raw length past 256 MiB", frameOf("x", 1, 0x7FFFFFFF), 0, TN_ERR_TCP_TOO_LONG},
      {"compressed length past 64 MiB", frameOf("", 0x10000000, 1), 0, TN_ERR_TCP_TOO_LONG},
      {"garbage", noiseOf(3000, 7).replace(0, 1, "\x02"), 0, TN_ERR_TCP_TOO_LONG},
      {"more garbage", noiseOf(3000, 99), 0, TN_ERR_TCP_VERSION},
      {"slow drip", honest, 40, TN_ERR_TCP_RECEIVE_TIMEOUT},
  };
  for (const Case& c : cases) {
    const Outcome outcome = receiveFrom(c.bytes, c.intervalMs, 300);
    EXPECT_EQ(outcome.code, c.code) << c.name;
    // The whole receive shares one time-out: a drip of 200 bytes at 40 ms would take 8 s.
    EXPECT_LT(outcome.elapsedMs, 3000) << c.name;
  }
}

// The supervisor's resident memory at its peak, in kilobytes.
long peakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

class HostileDaemon : public testing::Test {
 protected:
  void SetUp() override {
    SupervisorProcess::Options options;
    options.udp = true;
    options.timeoutMs = 300;
    supervisor_ = std::make_unique<SupervisorProcess>(options);
    ASSERT_TRUE(supervisor_->started());
  }

  // An honest client after the hostile one: its answer arrives, and the journal holds it.
  void expectHonestClientServed(const char* after) {
    TnMessage request(200 + honest_);
    TnMessage reply;
    TnErr err;
    EXPECT_TRUE(
        exchangeEnvelope(supervisor_->port(), request, reply, &err, TN_TRANSPORT_TCP, 10000))
        << after << ": error " << err.number();
    EXPECT_EQ(reply.tag(), 1) << after;
    ++honest_;
    const auto journal = supervisor_->waitForJournal(static_cast<size_t>(honest_));
    ASSERT_EQ(journal.size(), static_cast<size_t>(honest_)) << after;
    EXPECT_EQ(journal.back().tag, 200 + honest_ - 1) << after;
  }

  std::unique_ptr<SupervisorProcess> supervisor_;
  int honest_ = 0;
};

TEST_F(HostileDaemon, ServesTheNextHonestClientAfterEachHostileStream) {
  const int port = supervisor_->port();
  const std::string honest = frameOf(std::string(64, 'h'));
  struct Case {
    const char* name;
    std::string bytes;
    int intervalMs;
  } cases[] = {
      {"truncated frame", honest.substr(0, honest.size() - 4), 0},
      {"stall inside the header", honest.substr(0, 3), 0},
      {"lying raw length", frameOf(honest.substr(9), honest.size() - 9, 5000), 0},
      {"bomb", bombFrame(32 << 20, 1 << 20), 0},
      {"huge stated lengths", frameOf("", 0x03FFFFFF, 0x0FFFFFFF), 0},
      {"garbage", noiseOf(5000, 3), 0},
      {"slow drip", honest, 100},
  };
  for (const Case& c : cases) {
    const auto start = Clock::now();
    std::thread peer(hostileStream, port, c.bytes, c.intervalMs, 5000);
    // The honest client comes while the hostile one is still connected.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    expectHonestClientServed(c.name);
    peer.join();
    EXPECT_LT(millisecondsSince(start), 6000) << c.name;
  }
  EXPECT_TRUE(supervisor_->alive());
  EXPECT_LT(peakMemoryKb(supervisor_->pid()), 200 * 1024);
}

TEST_F(HostileDaemon, ServesOnAfterBadDatagrams) {
  LoopbackDatagram sender;
  for (const std::string& datagram :
       {std::string("\x02", 1), datagramOf("abc", 60000), datagramOf("abc", 0), noiseOf(1000, 5),
        datagramOf(noiseOf(100, 8), 100)}) {
    sender.sendTo(supervisor_->port(), datagram);
  }
  expectHonestClientServed("bad datagrams");
}

// Far more connections at once than the endpoint set has slots and the listener has backlog;
// each is opened without waiting and closed again.
TEST_F(HostileDaemon, ServesOnAfterAFloodOfConnections) {
  std::vector<RawSocket> flood;
  const sockaddr_in address = loopbackAddress(supervisor_->port());
  for (int i = 0; i < 600; ++i) {
    RawSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    flood.push_back(std::move(socket));
  }
  flood.clear();
  expectHonestClientServed("flood");
  EXPECT_TRUE(supervisor_->alive());
}

}  // namespace

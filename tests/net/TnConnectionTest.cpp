#include "net/TnConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/TnErrorTable.h"
#include "model/job/TnJob.h"
#include "net/TnEncode.h"
#include "platform/PlatformClock.h"
#include "support/TnArrivalStamps.h"
#include "support/TnFreedBytesWatch.h"
#include "support/TnHandMadeFrames.h"
#include "support/TnLiveBytesScan.h"
#include "support/TnLoopback.h"

namespace {

std::string messageOf(const TnErr& err) {
  TnString text;
  return err.message(text).cStr();
}

const std::string kPayload = "job 42: frames 1-100, scene /mnt/show/sq010/sh020.max";

// A connection of ours on one end of a loopback stream, a raw socket on the other.
struct StreamPair {
  explicit StreamPair(int32_t transport = TN_TRANSPORT_TCP, int32_t timeoutMs = 500)
      : ours(kLoopbackHost, listener.port(), transport), peer(listener.accept()) {
    ours.setTimeout(timeoutMs);
  }
  LoopbackListener listener;
  TnConnection ours;
  RawSocket peer;
};

// A udp connection of ours that has sent a datagram to a raw socket on loopback, so that the
// socket knows the port to answer to.
struct DatagramPair {
  explicit DatagramPair(int32_t timeoutMs = TnConnection::kDefaultTimeout)
      : ours(kLoopbackHost, peer.port(), TN_TRANSPORT_UDP) {
    ours.setTimeout(timeoutMs);
    sent = ours.send("x", 1) == 1;
    peer.receive(1000, &ourPort);
  }
  LoopbackDatagram peer;
  TnConnection ours;
  bool sent = false;
  int ourPort = 0;
};

TEST(TnConnection, FramesGoOutAndComeInByteExact) {
  StreamPair pair;
  ASSERT_TRUE(pair.ours.isOpen());
  ASSERT_TRUE(pair.peer.valid());
  const std::string frame = frameOf(kPayload);
  EXPECT_EQ(pair.ours.send(kPayload.data(), static_cast<int64_t>(kPayload.size())),
            static_cast<int64_t>(frame.size() - 9));
  pair.ours.close();
  EXPECT_EQ(pair.peer.receiveUntilClosed(2000), frame);

  StreamPair back;
  ASSERT_TRUE(back.peer.sendAll(frameOf(kPayload)));
  const TnByteBlock received = back.ours.receive();
  ASSERT_TRUE(received.isPresent());
  EXPECT_EQ(bytesOf(received), kPayload);
  EXPECT_EQ(back.ours.bytesTotal(), static_cast<int64_t>(kPayload.size()));
  EXPECT_EQ(back.ours.error().number(), 0);
}

// Every error a frame receive can end with, each from a raw peer sending hand-made bytes and
// then closing (or, for the time-outs, staying silent).
TEST(TnConnection, FrameReceiveErrorsFromAHandMadePeer) {
  const std::string good = frameOf(kPayload);
  const std::string body = good.substr(9);
  const std::string lengths = bigEndian(static_cast<uint32_t>(body.size())) +
                              bigEndian(static_cast<uint32_t>(kPayload.size()));
  struct Case {
    const char* name;
    std::string bytes;
    bool closeAfter;
    int32_t code;
    const char* message;
  } cases[] = {
      {"peer closes at once", "", true, TN_ERR_BLANK_MESSAGE, "blank message"},
      {"silence", "", false, TN_ERR_TCP_RECEIVE_TIMEOUT, "tcp receive socket timed out"},
      {"version 1", "\x01", false, TN_ERR_TCP_VERSION,
       "tcp comm version doesn't match - version: 1"},
      {"version 0x80", "\x80", false, TN_ERR_TCP_VERSION,
       "tcp comm version doesn't match - version: -128"},
      {"length cut by close", std::string("\x02\x00\x00", 3), true, TN_ERR_TCP_LENGTH,
       "couldn't read tcp comm length: connection closed by peer"},
      {"stall inside the header", std::string("\x02\x00\x00", 3), false, TN_ERR_TCP_RECEIVE_TIMEOUT,
       nullptr},
      {"compressed length 0", "\x02" + bigEndian(0), false, TN_ERR_NO_DATA, "no data in comm"},
      {"raw length negative", "\x02" + bigEndian(10) + bigEndian(0xFFFFFFFF), false, TN_ERR_NO_DATA,
       nullptr},
      {"compressed length past 64 MiB", "\x02" + bigEndian((64u << 20) + 1), false,
       TN_ERR_TCP_TOO_LONG, "tcp comm length too large - length: 67108865"},
      {"body cut by close", "\x02" + lengths + body.substr(0, 5), true, TN_ERR_TCP_SHORT_READ,
       "general error"},
      {"stall inside the body", "\x02" + lengths + body.substr(0, 5), false,
       TN_ERR_TCP_RECEIVE_TIMEOUT, nullptr},
      {"raw length that lies",
       "\x02" + bigEndian(static_cast<uint32_t>(body.size())) +
           bigEndian(static_cast<uint32_t>(kPayload.size() + 7)) + body,
       false, TN_ERR_UNCOMPRESS, "unable to uncompress data"},
  };
  for (const Case& c : cases) {
    StreamPair pair(TN_TRANSPORT_TCP, 200);
    ASSERT_TRUE(pair.peer.sendAll(c.bytes)) << c.name;
    if (c.closeAfter) pair.peer.closeWrite();
    EXPECT_FALSE(pair.ours.receive().isPresent()) << c.name;
    EXPECT_EQ(pair.ours.error().number(), c.code) << c.name;
    if (c.message != nullptr) {
      EXPECT_EQ(messageOf(pair.ours.error()), c.message) << c.name;
    }
  }
}

// A stream may carry one frame after another; what arrives with the first stays for the next.
TEST(TnConnection, FramesBackToBackAreReadOneAtATime) {
  StreamPair pair(TN_TRANSPORT_TCP, 1000);
  const std::string large = noiseOf(100000);
  ASSERT_TRUE(pair.peer.sendAll(frameOf("first") + frameOf(large) + frameOf("third") + "tail"));
  EXPECT_EQ(bytesOf(pair.ours.receive()), "first");
  EXPECT_EQ(bytesOf(pair.ours.receive()), large);
  EXPECT_EQ(bytesOf(pair.ours.receive()), "third");
  // A raw receive takes the bytes read ahead first.
  StreamPair raw(TN_TRANSPORT_RAW_TCP, 1000);
  ASSERT_TRUE(raw.peer.sendAll(frameOf("framed") + "then raw bytes"));
  EXPECT_EQ(bytesOf(raw.ours.receiveFramed()), "framed");
  EXPECT_EQ(bytesOf(raw.ours.receive()), "then raw bytes");
}

TEST(TnConnection, AHeaderSplitIntoSingleBytesStillReads) {
  StreamPair pair(TN_TRANSPORT_TCP, 2000);
  const std::string frame = frameOf(kPayload);
  std::thread drip([&] {
    for (const char byte : frame.substr(0, 12)) {
      pair.peer.sendAll(std::string(1, byte));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pair.peer.sendAll(frame.substr(12));
  });
  const TnByteBlock received = pair.ours.receive();
  drip.join();
  ASSERT_TRUE(received.isPresent()) << messageOf(pair.ours.error());
  EXPECT_EQ(bytesOf(received), kPayload);
}

TEST(TnConnection, SendsThatCannotCompleteAreErrors) {
  TnConnection closed;
  EXPECT_EQ(closed.send("x", 1), -1);
  EXPECT_EQ(closed.error().number(), TN_ERR_INACTIVE);
  EXPECT_FALSE(closed.receive().isPresent());
  EXPECT_EQ(closed.error().number(), TN_ERR_INACTIVE);

  // A peer that never reads: the frame cannot leave within the time-out. The bytes do not
  // compress, so the frame is larger than what the loopback buffers hold.
  const std::string noise = noiseOf(16 << 20);
  StreamPair stuck(TN_TRANSPORT_TCP, 200);
  EXPECT_EQ(stuck.ours.send(noise.data(), static_cast<int64_t>(noise.size())), -1);
  EXPECT_EQ(stuck.ours.error().number(), TN_ERR_TCP_SEND_TIMEOUT);
  StreamPair stuckRaw(TN_TRANSPORT_RAW_TCP, 200);
  EXPECT_EQ(stuckRaw.ours.send(noise.data(), static_cast<int64_t>(noise.size())), -1);
  EXPECT_EQ(stuckRaw.ours.error().number(), TN_ERR_RAW_TCP_SEND_TIMEOUT);

  // A peer that has gone: what does not leave whole is an error, never a count. Which piece
  // the system refuses first decides the code.
  for (const int32_t transport : {TN_TRANSPORT_TCP, TN_TRANSPORT_RAW_TCP}) {
    StreamPair gone(transport, 500);
    gone.peer.close();
    int64_t result = 0;
    for (int i = 0; i < 20 && result >= 0; ++i) result = gone.ours.send(noise.data(), 1 << 20);
    EXPECT_EQ(result, -1);
    const int32_t code = gone.ours.error().number();
    EXPECT_TRUE(code == TN_ERR_TCP_SEND ||
                (transport == TN_TRANSPORT_TCP && code == TN_ERR_IMPRINT))
        << code;
    const std::string message = messageOf(gone.ours.error());
    EXPECT_TRUE(code == TN_ERR_IMPRINT || message.find("Broken pipe") != std::string::npos ||
                message.find("Connection reset") != std::string::npos)
        << message;
  }
}

TEST(TnConnection, RawStreamsCarryBytesAsTheyAre) {
  StreamPair pair(TN_TRANSPORT_RAW_TCP, 500);
  EXPECT_EQ(pair.ours.send(kPayload.data(), static_cast<int64_t>(kPayload.size())),
            static_cast<int64_t>(kPayload.size()));
  EXPECT_EQ(pair.peer.receiveUntilClosed(200), kPayload);

  // More than one 256-byte chunk, and a close ends the message with what came.
  const std::string long_(1000, 'r');
  pair.peer.sendAll(long_);
  pair.peer.closeWrite();
  EXPECT_EQ(bytesOf(pair.ours.receive()), long_);

  // Nothing within the time-out: an empty message and no error.
  StreamPair quiet(TN_TRANSPORT_RAW_TCP, 50);
  const TnByteBlock nothing = quiet.ours.receive();
  ASSERT_TRUE(nothing.isPresent());
  EXPECT_EQ(nothing.size(), 0);
  EXPECT_EQ(quiet.ours.error().number(), 0);
}

TEST(TnConnection, ConnectFailuresNameTheirCause) {
  struct Case {
    const char* host;
    int32_t code;
  } cases[] = {
      {"", TN_ERR_NO_HOST_NAME},
      {"no-such-host.invalid", TN_ERR_RESOLVE},
  };
  for (const Case& c : cases) {
    TnConnection connection(c.host, 50001, TN_TRANSPORT_TCP);
    EXPECT_FALSE(connection.isOpen()) << c.host;
    EXPECT_EQ(connection.error().number(), c.code) << c.host;
  }
  // A port nobody listens on: the listener is gone before the connect.
  int port = 0;
  {
    LoopbackListener gone;
    port = gone.port();
  }
  TnConnection refused(kLoopbackHost, port, TN_TRANSPORT_TCP);
  EXPECT_FALSE(refused.isOpen());
  EXPECT_EQ(refused.error().number(), TN_ERR_CONNECT);
  EXPECT_EQ(refused.peerAddress().text(), TnString("127.0.0.1"));
}

TEST(TnConnection, DatagramsAnswerTheirSender) {
  LoopbackDatagram peer;
  TnConnection ours(kLoopbackHost, peer.port(), TN_TRANSPORT_UDP);
  ours.setTimeout(500);
  EXPECT_FALSE(ours.isOpen());
  EXPECT_EQ(ours.send(kPayload.data(), static_cast<int64_t>(kPayload.size())),
            static_cast<int64_t>(kPayload.size()));
  int ourPort = 0;
  EXPECT_EQ(peer.receive(1000, &ourPort),
            "\x02" + bigEndian(static_cast<uint32_t>(kPayload.size())) + kPayload);
  EXPECT_TRUE(ours.isOpen());

  // A second peer writes to us; the answer goes to it, not to the first.
  LoopbackDatagram other;
  other.sendTo(ourPort, "\x02" + bigEndian(5) + "hello");
  ours.setPeerAddress(TnAddress());
  EXPECT_EQ(bytesOf(ours.receive()), "hello");
  EXPECT_EQ(ours.port(), other.port());
  EXPECT_EQ(ours.peerAddress().text(), TnString("127.0.0.1"));
  EXPECT_EQ(ours.send("back", 4), 4);
  EXPECT_EQ(other.receive(1000), "\x02" + bigEndian(4) + "back");
}

// Takes whatever body comes.
bool takeAny(TnByteBlock&) { return true; }

// A datagram that holds no message ends a receive with its error. A wait for answers drops it
// instead and takes the honest datagram after it, or times out when none follows.
TEST(TnConnection, DatagramReceiveErrorsFromAHandMadePeer) {
  struct Case {
    const char* name;
    std::string datagram;
    int32_t code;
  } cases[] = {
      {"3 bytes", "abc", TN_ERR_UDP_BLANK_MESSAGE},
      {"5 bytes", "\x02" + bigEndian(1), TN_ERR_UDP_BLANK_MESSAGE},
      {"length 0", "\x02" + bigEndian(0) + "abc", TN_ERR_UDP_BLANK_MESSAGE},
      {"version 7", "\x07" + bigEndian(3) + "abc", TN_ERR_UDP_VERSION},
      {"length beyond the datagram", "\x02" + bigEndian(60000) + "abc", TN_ERR_UDP_LENGTH},
      {"nothing at all", "", TN_ERR_UDP_RECEIVE_TIMEOUT},
  };
  for (const Case& c : cases) {
    DatagramPair pair(100);
    ASSERT_TRUE(pair.sent) << c.name;
    LoopbackDatagram& peer = pair.peer;
    TnConnection& ours = pair.ours;
    const int ourPort = pair.ourPort;
    if (!c.datagram.empty()) peer.sendTo(ourPort, c.datagram);
    EXPECT_FALSE(ours.receive().isPresent()) << c.name;
    EXPECT_EQ(ours.error().number(), c.code) << c.name;

    if (!c.datagram.empty()) peer.sendTo(ourPort, c.datagram);
    EXPECT_FALSE(ours.receiveDatagramTaken(takeAny).isPresent()) << c.name;
    EXPECT_EQ(ours.error().number(), TN_ERR_UDP_RECEIVE_TIMEOUT) << c.name;
    if (!c.datagram.empty()) peer.sendTo(ourPort, c.datagram);
    peer.sendTo(ourPort, "\x02" + bigEndian(5) + "after");
    EXPECT_EQ(bytesOf(ours.receiveDatagramTaken(takeAny)), "after") << c.name;
  }
}

// A wait for answers drops the datagrams it rejects and the bodies its taker refuses, and judges
// every datagram that arrived within its time, however long the ones before it took: even a wait
// of no time takes an honest one behind them all. Datagrams that arrive after its deadline cannot
// hold it: the first of them ends it and they all stay in the socket for a later wait. The taker
// sees each body with its sender.
TEST(TnConnection, AWaitJudgesWhatArrivedWithinItAndNothingAfter) {
  ASSERT_TRUE(holdArrivalStamps());
  DatagramPair pair;
  ASSERT_TRUE(pair.sent);
  LoopbackDatagram& peer = pair.peer;
  TnConnection& ours = pair.ours;
  const int ourPort = pair.ourPort;
  const auto sendStrays = [&] {
    for (int i = 0; i < 10; ++i) {
      peer.sendTo(ourPort, datagramOf("refused", 7));
      peer.sendTo(ourPort, "abc");
    }
  };
  std::vector<std::string> seen;
  const auto takeHonest = [&](TnByteBlock& body) {
    seen.push_back(bytesOf(body));
    EXPECT_EQ(ours.port(), peer.port());
    EXPECT_EQ(ours.arrivedBytes(), body.size() + 5);
    return seen.back() == "honest";
  };
  std::vector<std::string> strays(10, "refused");
  std::vector<std::string> straysThenHonest = strays;
  straysThenHonest.push_back("honest");

  sendStrays();
  peer.sendTo(ourPort, datagramOf("honest", 6));
  ours.setTimeout(0);
  EXPECT_EQ(bytesOf(ours.receiveDatagramTaken(takeHonest)), "honest");
  EXPECT_EQ(seen, straysThenHonest);

  sendStrays();
  const int64_t deadline = platformMonotonicMilliseconds();
  while (platformMonotonicMilliseconds() <= deadline) std::this_thread::yield();
  sendStrays();
  peer.sendTo(ourPort, datagramOf("honest", 6));
  seen.clear();
  EXPECT_FALSE(ours.receiveDatagramTaken(takeHonest, deadline).isPresent());
  EXPECT_EQ(ours.error().number(), TN_ERR_UDP_RECEIVE_TIMEOUT);
  EXPECT_EQ(seen, strays);
  EXPECT_EQ(ours.arrivedBytes(), 0);
  ours.setTimeout(1000);
  seen.clear();
  EXPECT_EQ(bytesOf(ours.receiveDatagramTaken(takeHonest)), "honest");
  EXPECT_EQ(seen, straysThenHonest);
}

// Only the bytes of the message taken count as arrived, which an answer's allowance grows with:
// a dropped body widens no allowance.
TEST(TnConnection, ADroppedBodyCountsNoArrival) {
  DatagramPair pair;
  ASSERT_TRUE(pair.sent);
  LoopbackDatagram& peer = pair.peer;
  TnConnection& ours = pair.ours;
  const int ourPort = pair.ourPort;
  const std::string honest = encodedMessage(TnMessage(4711));
  peer.sendTo(ourPort, datagramOf(std::string(1000, 'j'), 1000));
  peer.sendTo(ourPort, datagramOf(honest, static_cast<uint32_t>(honest.size())));
  ours.setTimeout(1000);
  const int64_t before = arrivedBytesSoFar();
  TnMessage answer;
  ASSERT_TRUE(receiveMessageDatagram(ours, answer));
  EXPECT_EQ(answer.tag(), 4711);
  EXPECT_EQ(arrivedBytesSoFar() - before, static_cast<int64_t>(honest.size()) + 5);
}

// A datagram from another sender that a wait for a message drops, whether its frame or its body
// fails, changes nothing of the connection: the next send still goes where the last one went,
// and the error and byte count are those of the wait and the message it took, whose sender the
// message names.
TEST(TnConnection, ADroppedDatagramChangesNothingOfTheConnection) {
  const struct {
    const char* name;
    std::string datagram;
  } noise[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"another version", "\x07" + bigEndian(3) + "abc"},
      {"the version word alone", datagramOf(bigEndian(1), 4)},
  };
  const std::string honest = encodedMessage(TnMessage(4711));
  for (const auto& n : noise) {
    SCOPED_TRACE(n.name);
    DatagramPair pair(1000);
    ASSERT_TRUE(pair.sent);
    LoopbackDatagram& peer = pair.peer;
    TnConnection& ours = pair.ours;
    const int ourPort = pair.ourPort;
    LoopbackDatagram stranger;
    const int64_t sent = ours.bytesTotal();

    stranger.sendTo(ourPort, n.datagram);
    peer.sendTo(ourPort, datagramOf(honest, static_cast<uint32_t>(honest.size())));
    TnMessage answer;
    ASSERT_TRUE(receiveMessageDatagram(ours, answer));
    EXPECT_EQ(answer.tag(), 4711);
    EXPECT_EQ(answer.address().text(), TnString("127.0.0.1"));
    EXPECT_EQ(ours.error().number(), 0);
    EXPECT_EQ(ours.port(), peer.port());
    EXPECT_EQ(ours.bytesTotal(), sent + static_cast<int64_t>(honest.size()));

    // Noise alone ends the wait as silence does, and the next send still reaches the peer.
    stranger.sendTo(ourPort, n.datagram);
    ours.setTimeout(100);
    EXPECT_FALSE(receiveMessageDatagram(ours, answer));
    EXPECT_EQ(ours.error().number(), TN_ERR_UDP_RECEIVE_TIMEOUT);
    EXPECT_EQ(ours.arrivedBytes(), 0);
    ASSERT_EQ(ours.send("y", 1), 1);
    EXPECT_EQ(peer.receive(1000), "\x02" + bigEndian(1) + "y");
    EXPECT_EQ(stranger.receive(0), "");
  }
}

// The binary form of an answer carrying one job with the password and the data.
std::string replyCarrying(const char* password, const std::string& data) {
  auto* job = new TnJob();
  job->setPassword(password, static_cast<int32_t>(std::strlen(password)));
  job->setData(data.data(), static_cast<int32_t>(data.size()));
  auto* jobs = new TnJobList();
  jobs->append(job);
  TnMessage reply(1);
  reply.setContent(jobs);
  return encodedMessage(reply);
}

// An answer carrying a job's password that fails to decode: its checksum is wrong, or its frame
// or datagram is cut short. The frames hold stored blocks, so the password lies in their bodies
// as it is; the connections are held on the heap, as accepted ones are. No block freed on the
// way, the connection's own memory included, holds the password, nor any the library keeps.
TEST(TnConnection, AnAnswerThatFailsLeavesNoCopyOfItsPassword) {
  if (!FreedBytesWatch::available() || !LiveBytesScan::available()) {
    GTEST_SKIP() << "needs the address sanitizer's allocator hooks";
  }
  constexpr char kSecret[] = "failed-answer-secret-5821";
  const std::string small = replyCarrying(kSecret, "");
  // Past the read-ahead and the first block of a body.
  const std::string large = replyCarrying(kSecret, std::string(150000, 'x'));
  const auto damaged = [](const std::string& raw) {
    std::string body = zlibStore(raw);
    body.back() = static_cast<char>(body.back() ^ 1);
    return frameOf(body, static_cast<uint32_t>(body.size()), static_cast<uint32_t>(raw.size()));
  };
  const auto cut = [](const std::string& raw) {
    const std::string body = zlibStore(raw);
    const std::string frame =
        frameOf(body, static_cast<uint32_t>(body.size()), static_cast<uint32_t>(raw.size()));
    return frame.substr(0, frame.size() - 8);
  };
  const struct {
    const char* name;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"wrong checksum", damaged(small), TN_ERR_UNCOMPRESS},
      {"cut short", cut(small), TN_ERR_TCP_SHORT_READ},
      {"large, wrong checksum", damaged(large), TN_ERR_UNCOMPRESS},
      {"large, cut short", cut(large), TN_ERR_TCP_SHORT_READ},
  };
  const std::string cutDatagram = datagramOf(small, static_cast<uint32_t>(small.size() + 100));
  const std::string otherVersionDatagram =
      datagramOf(bigEndian(9) + small.substr(4), static_cast<uint32_t>(small.size()));
  const int blocksBefore = LiveBytesScan::blocksHolding(kSecret);

  for (const auto& c : cases) {
    ASSERT_NE(c.bytes.find(kSecret), std::string::npos) << c.name;
    LoopbackListener listener;
    FreedBytesWatch watch(kSecret);
    {
      auto ours = std::make_unique<TnConnection>(kLoopbackHost, listener.port(), TN_TRANSPORT_TCP);
      ours->setTimeout(2000);
      RawSocket peer = listener.accept();
      std::thread sender([&] {
        peer.sendAll(c.bytes);
        peer.closeWrite();
      });
      EXPECT_FALSE(ours->receive().isPresent()) << c.name;
      sender.join();
      EXPECT_EQ(ours->error().number(), c.code) << c.name;
    }
    EXPECT_FALSE(watch.sawNeedle()) << c.name;
  }

  // A cut datagram, which ends a receive, or which a wait for a message drops, as it drops a
  // whole datagram whose body is no message (here, of another version).
  const auto receive = [](TnConnection& ours) { return ours.receive().isPresent(); };
  const auto receiveMessage = [](TnConnection& ours) {
    TnMessage message;
    return receiveMessageDatagram(ours, message);
  };
  const struct {
    const char* name;
    const std::string& datagram;
    std::function<bool(TnConnection&)> read;
    int32_t code;
  } datagramReads[] = {
      {"receive", cutDatagram, receive, TN_ERR_UDP_LENGTH},
      {"dropped", cutDatagram, receiveMessage, TN_ERR_UDP_RECEIVE_TIMEOUT},
      {"body dropped", otherVersionDatagram, receiveMessage, TN_ERR_UDP_RECEIVE_TIMEOUT},
  };
  LoopbackDatagram peer;
  for (const auto& r : datagramReads) {
    ASSERT_NE(r.datagram.find(kSecret), std::string::npos) << r.name;
    FreedBytesWatch watch(kSecret);
    {
      auto ours = std::make_unique<TnConnection>(kLoopbackHost, peer.port(), TN_TRANSPORT_UDP);
      ours->setTimeout(200);
      ASSERT_EQ(ours->send("x", 1), 1);
      int ourPort = 0;
      peer.receive(1000, &ourPort);
      peer.sendTo(ourPort, r.datagram);
      EXPECT_FALSE(r.read(*ours)) << r.name;
      EXPECT_EQ(ours->error().number(), r.code) << r.name;
    }
    EXPECT_FALSE(watch.sawNeedle()) << r.name;
  }
  EXPECT_EQ(LiveBytesScan::blocksHolding(kSecret), blocksBefore);
}

// A frame that decodes whole but whose message is cut inside the password: the reading drops the
// cut content before any record takes the password, and the message's bytes are wiped all the
// same.
TEST(TnConnection, AMessageThatFailsToReadLeavesNoCopyOfItsPassword) {
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's hooks";
  constexpr char kSecret[] = "unread-answer-secret-7310";
  constexpr char kKept[] = "unread-answer-se";
  const std::string raw = replyCarrying(kSecret, "");
  const size_t at = raw.find(kSecret);
  ASSERT_NE(at, std::string::npos);
  const std::string cut = raw.substr(0, at + std::strlen(kKept));
  FreedBytesWatch watch(kKept);
  {
    TnConnection connection;
    TnByteBlock message = TnByteBlock::copyOf(cut.data(), static_cast<int64_t>(cut.size()));
    TnMessage reply;
    EXPECT_EQ(decodeReceived(reply, message, connection), kReadOk);
    EXPECT_EQ(reply.content(), nullptr);
  }
  EXPECT_FALSE(watch.sawNeedle());
}

TEST(TnConnection, NamesIdsAndTheInertKinds) {
  TnConnection first;
  TnConnection second;
  EXPECT_EQ(second.id(), first.id() + 1);
  TnString name;
  const struct {
    int32_t transport;
    const char* name;
  } names[] = {{1, "tcp"},     {2, "udp"},         {4, "raw_tcp"}, {5, "ssl_tcp"},
               {6, "unknown"}, {7, "ssl_raw_tcp"}, {3, "unknown"}};
  for (const auto& n : names) {
    TnConnection connection(-1, n.transport);
    EXPECT_STREQ(connection.transportName(name).cStr(), n.name);
    EXPECT_EQ(connection.typeCode(), n.transport);
  }
  // The ssl kinds connect like tcp and then exchange nothing, without an error.
  StreamPair ssl(TN_TRANSPORT_SSL_TCP);
  ASSERT_TRUE(ssl.ours.isOpen());
  EXPECT_EQ(ssl.ours.send("abc", 3), 0);
  EXPECT_FALSE(ssl.ours.receive().isPresent());
  EXPECT_EQ(ssl.ours.error().number(), 0);
}

TEST(TnConnection, SetHostForgetsThePeerAndWaitSocketReportsReadiness) {
  TnConnection connection("10.1.2.3", 9, TN_TRANSPORT_UDP);
  connection.setPeerAddress(TnAddress(0x0A010203u));
  connection.setHost("");
  EXPECT_TRUE(connection.peerAddress().isUnset());

  StreamPair pair;
  EXPECT_TRUE(waitSocket(pair.ours.socket(), 0, 1));
  EXPECT_FALSE(waitSocket(pair.ours.socket(), 0, 2));
  pair.peer.sendAll("x");
  EXPECT_FALSE(waitSocket(pair.ours.socket(), 1000, 1));
  EXPECT_TRUE(waitSocket(-1, 0, 1));
}

}  // namespace

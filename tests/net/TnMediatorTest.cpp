// The mediator over real loopback sockets: a job's request goes to the test supervisor, which
// calls back on the mediator's udp port; call-backs from any other sender, and posts for another
// job or port, are dropped with a warning.
#include "net/TnMediator.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

#include "core/TnStringList.h"
#include "net/TnFrame.h"
#include "support/TnLoopback.h"
#include "support/TnSupervisorProcess.h"
#include "support/TnTempFolder.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;
constexpr int32_t kJob = 12;

// A datagram socket bound to one loopback address, sending envelopes as datagrams: a sender the
// mediator can tell apart from the supervisor by its address alone.
class DatagramSender {
 public:
  explicit DatagramSender(const char* address)
      : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &from.sin_addr);
    bound_ = ::bind(socket_.fd(), reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0;
  }
  bool bound() const { return bound_; }

  bool send(int port, const TnMessage& message) {
    const std::string envelope = encodedMessage(message);
    const TnByteBlock datagram =
        encodeDatagram(envelope.data(), static_cast<int64_t>(envelope.size()));
    const sockaddr_in to = loopbackAddress(port);
    return ::sendto(socket_.fd(), datagram.data(), static_cast<size_t>(datagram.size()), 0,
                    reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(datagram.size());
  }

 private:
  RawSocket socket_;
  bool bound_ = false;
};

TnMessage carrying(int32_t tag, TnPack* content) {
  TnMessage message(tag);
  message.setContent(content);
  return message;
}

TnPost postFor(int32_t pid, int32_t port, const char* triggers) {
  TnPost post;
  post.setPid(pid).setPort(port).setTriggers(triggers);
  return post;
}

TnStringList* strings(std::initializer_list<const char*> texts) {
  auto* list = new TnStringList();
  for (const char* text : texts) list->append(new TnString(text));
  return list;
}

// A mediator on loopback udp that waits for the call-backs of job kJob from 127.0.0.1.
class MediatorTest : public testing::Test {
 protected:
  void SetUp() override {
    mediator_.setTimeout(1000);
    ASSERT_TRUE(mediator_.listenOrExit(kLoopback, 0, TN_TRANSPORT_UDP));
    port_ = mediator_.port(0);
    sent_ = postFor(kJob, port_, "");
    mediator_.expectCallsFrom(TnAddress(kLoopback), sent_);
  }

  // Serves the datagrams already sent, one each, and gives what the mediator logged.
  std::string serve(int count) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(mediator_.serve(count), count);
    return testing::internal::GetCapturedStdout();
  }

  TnMediator mediator_;
  int port_ = 0;
  TnPost sent_;
};

TEST_F(MediatorTest, TheSupervisorTheRequestWentToCallsBack) {
  const TnMessage callback =
      carrying(TnMediator::kMessagePost, new TnPost(postFor(kJob, port_, "done")));
  const TempFolder folder;
  const std::string file = folder.write("callback.msg", encodedMessage(callback));
  SupervisorProcess::Options options;
  options.script = "1100 callback " + file + "\n";
  SupervisorProcess supervisor(options);
  ASSERT_TRUE(supervisor.started());

  auto* posts = new TnPostList();
  posts->append(new TnPost(sent_));
  TnMessage request = carrying(1100, posts);
  TnMessage reply;
  ASSERT_TRUE(exchangeEnvelope(supervisor.port(), request, reply));
  EXPECT_EQ(reply.tag(), 1);
  EXPECT_EQ(serve(1), "");
  EXPECT_EQ(std::string(mediator_.post().triggers().cStr()), "done");
  EXPECT_EQ(mediator_.post().pid(), kJob);
}

TEST_F(MediatorTest, AForgedSenderIsRefused) {
  DatagramSender forger("127.0.0.2");
  ASSERT_TRUE(forger.bound());
  auto* properties = new TnPropertyHash();
  properties->insert(new TnProperty(TnString("host.owner=eve")), new TnString("host.owner"));
  ASSERT_TRUE(forger.send(
      port_, carrying(TnMediator::kMessagePost, new TnPost(postFor(kJob, port_, "done")))));
  ASSERT_TRUE(forger.send(port_, carrying(TnMediator::kMessageText, strings({"evil"}))));
  ASSERT_TRUE(forger.send(port_, carrying(TnMediator::kMessageProperties, properties)));
  const std::string log = serve(3);
  EXPECT_EQ(log,
            "WARNING: mediator dropped message 1101 from 127.0.0.2 - not the supervisor the job "
            "asked\n"
            "WARNING: mediator dropped message 1104 from 127.0.0.2 - not the supervisor the job "
            "asked\n"
            "WARNING: mediator dropped message 1201 from 127.0.0.2 - not the supervisor the job "
            "asked\n");
  EXPECT_EQ(mediator_.post().triggers().length(), 0);
  EXPECT_EQ(mediator_.text().length(), 0);
  EXPECT_EQ(mediator_.properties().count(), 0);

  // The supervisor's own call-back still gets through.
  DatagramSender supervisor("127.0.0.1");
  ASSERT_TRUE(supervisor.send(
      port_, carrying(TnMediator::kMessagePost, new TnPost(postFor(kJob, port_, "done")))));
  EXPECT_EQ(serve(1), "");
  EXPECT_EQ(std::string(mediator_.post().triggers().cStr()), "done");
}

TEST_F(MediatorTest, PostsForAnotherJobOrPortAndOtherMessagesAreDropped) {
  DatagramSender supervisor("127.0.0.1");
  ASSERT_TRUE(supervisor.send(
      port_, carrying(TnMediator::kMessagePost, new TnPost(postFor(kJob + 1, port_, "done")))));
  ASSERT_TRUE(supervisor.send(
      port_, carrying(TnMediator::kMessagePost, new TnPost(postFor(kJob, port_ + 1, "done")))));
  ASSERT_TRUE(supervisor.send(port_, carrying(TnMediator::kMessagePost, strings({"done"}))));
  ASSERT_TRUE(supervisor.send(port_, carrying(200, nullptr)));
  const std::string log = serve(4);
  const std::string dropped = " from 127.0.0.1 - not a call-back this job waits for\n";
  EXPECT_EQ(log, "WARNING: mediator dropped message 1101" + dropped +
                     "WARNING: mediator dropped message 1101" + dropped +
                     "WARNING: mediator dropped message 1101" + dropped +
                     "WARNING: mediator dropped message 200" + dropped);
  EXPECT_EQ(mediator_.post().pid(), -1);
}

TEST_F(MediatorTest, TextsAppendAndPropertiesReplace) {
  DatagramSender supervisor("127.0.0.1");
  ASSERT_TRUE(supervisor.send(port_, carrying(TnMediator::kMessageText, strings({"a", "x"}))));
  ASSERT_TRUE(supervisor.send(port_, carrying(TnMediator::kMessageText, strings({}))));
  ASSERT_TRUE(supervisor.send(port_, carrying(TnMediator::kMessageText, strings({"b"}))));
  auto* properties = new TnPropertyHash();
  properties->insert(new TnProperty(TnString("host.owner=ann")), new TnString("host.owner"));
  ASSERT_TRUE(supervisor.send(port_, carrying(TnMediator::kMessageProperties, properties)));
  EXPECT_EQ(serve(4), "");
  EXPECT_EQ(std::string(mediator_.text().cStr()), "ab");
  ASSERT_EQ(mediator_.properties().count(), 1);
  EXPECT_EQ(std::string(mediator_.properties().find("host.owner")->value().cStr()), "ann");
}

// Lines of the log that hold the text.
int linesHolding(const std::string& log, const std::string& text) {
  int lines = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++lines;
  return lines;
}

// The drops that the log accounts for: one per line of its own, plus the counts of the summary
// lines.
int64_t dropsAccountedFor(const std::string& log) {
  int64_t drops = linesHolding(log, "WARNING: mediator dropped message ");
  const std::string summary = "WARNING: mediator dropped ";
  for (size_t at = log.find(summary); at != std::string::npos; at = log.find(summary, at + 1)) {
    const char* count = log.c_str() + at + summary.size();
    if (std::isdigit(static_cast<unsigned char>(*count))) drops += std::strtoll(count, nullptr, 10);
  }
  return drops;
}

// A flood of forged call-backs: the first drops of each interval get a line each, the rest one
// line with their count, written at the latest when the mediator goes.
TEST(TnMediator, AFloodOfForgedDatagramsWritesABoundedNumberOfLines) {
  DatagramSender forger("127.0.0.2");
  ASSERT_TRUE(forger.bound());
  constexpr int kBatches = 40;
  constexpr int kBatch = 50;
  testing::internal::CaptureStdout();
  const auto start = std::chrono::steady_clock::now();
  {
    TnMediator mediator;
    mediator.setTimeout(1000);
    ASSERT_TRUE(mediator.listenOrExit(kLoopback, 0, TN_TRANSPORT_UDP));
    mediator.expectCallsFrom(TnAddress(kLoopback), postFor(kJob, mediator.port(0), ""));
    for (int batch = 0; batch < kBatches; ++batch) {
      for (int i = 0; i < kBatch; ++i) {
        ASSERT_TRUE(
            forger.send(mediator.port(0), carrying(TnMediator::kMessageText, strings({"forged"}))));
      }
      ASSERT_EQ(mediator.serve(kBatch), kBatch);
    }
    EXPECT_EQ(mediator.text().length(), 0);
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
          .count();
  const std::string log = testing::internal::GetCapturedStdout();
  // However long the flood took, each interval of 10 s gives at most 10 lines and one count.
  const int64_t intervals = seconds / 10 + 1;
  const int lines = linesHolding(log, "\n");
  EXPECT_LE(lines, intervals * (TnMediator::kDropLinesPerInterval + 1) + 1) << log;
  EXPECT_EQ(dropsAccountedFor(log), kBatches * kBatch) << log;
}

// Texts from the supervisor's address stop at the cap, with one warning.
TEST_F(MediatorTest, TextsStopAtTheCapWithOneWarning) {
  DatagramSender supervisor("127.0.0.1");
  const std::string piece(60000, 't');
  constexpr int kTexts = 20;
  testing::internal::CaptureStdout();
  for (int i = 0; i < kTexts; ++i) {
    ASSERT_TRUE(
        supervisor.send(port_, carrying(TnMediator::kMessageText, strings({piece.c_str()}))));
    ASSERT_EQ(mediator_.serve(1), 1);
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(mediator_.text().length(), TnMediator::kMaxTextBytes / 60000 * 60000);
  EXPECT_EQ(log, "WARNING: mediator dropped texts from 127.0.0.1 past 1048576 bytes\n");
}

TEST(TnMediator, WithoutAnExpectedSupervisorNothingIsTaken) {
  TnMediator mediator;
  mediator.setTimeout(1000);
  ASSERT_TRUE(mediator.listenOrExit(kLoopback, 0, TN_TRANSPORT_UDP));
  DatagramSender sender("127.0.0.1");
  ASSERT_TRUE(sender.send(mediator.port(0), carrying(TnMediator::kMessageText, strings({"a"}))));
  testing::internal::CaptureStdout();
  EXPECT_EQ(mediator.serve(1), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: "), std::string::npos);
  EXPECT_EQ(mediator.text().length(), 0);
  EXPECT_EQ(mediator.typeCode(), 200000);
}

}  // namespace

namespace {

// A mediator is never serialised: it names its type, and its pack operations write nothing.
TEST(TnMediator, NamesItsTypeAndPacksNothing) {
  TnMediator mediator;
  TnString name("previous");
  EXPECT_EQ(&mediator.typeName(name), &name);
  EXPECT_EQ(std::string(name.cStr()), "mediator");

  TnBinaryWriter binary;
  TnTextWriter text;
  mediator.packBinary(binary);
  mediator.packText(text);
  EXPECT_EQ(binary.length(), 0);
  EXPECT_EQ(text.length(), 0);
}

}  // namespace

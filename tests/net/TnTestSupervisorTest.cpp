// The test supervisor that every later network test talks to: its scripted answers and its
// journal, through its own process.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "config/TnHostName.h"
#include "core/TnError.h"
#include "core/TnErrorTable.h"
#include "core/TnStringList.h"
#include "net/TnLocalAdapter.h"
#include "support/TnLoopback.h"
#include "support/TnSupervisorProcess.h"
#include "support/supervisor/TnSupervisorScript.h"

namespace {

// Builds a TnStringList of the texts on the heap, to be handed to a message as its content.
TnStringList* stringsOf(std::initializer_list<const char*> texts) {
  auto* list = new TnStringList();
  for (const char* text : texts) list->append(new TnString(text));
  return list;
}

// Every request carries the same user, domain, tarn domain, region and MAC address. The journal
// test checks them back field by field.
TnMessage request(int32_t tag) {
  TnMessage message(tag);
  message.setUser("ann").setDomain(".").setTarnDomain("north").setTarnRegion("east");
  message.setMacAddress(TnMacaddress("02:00:00:00:00:07"));
  return message;
}

SupervisorProcess::Options withScript(const std::string& script) {
  SupervisorProcess::Options options;
  options.script = script;
  return options;
}

// A reply rule answers with its tag and no content. Echo sends the request's content back, error
// answers tag 4 with the rest of the line as the TnError text, and redirect answers tag 7 with a
// TnHostName.
TEST(TnTestSupervisor, AnswersEachCodeAsScripted) {
  SupervisorProcess supervisor(
      withScript("# one rule per line\n"
                 "100 reply 3\n"
                 "101 echo 1\n"
                 "102 error disk full on /render\n"
                 "103 redirect 127.0.0.2 6000\n"
                 "104 reply 5\n"
                 "104 reply 1\n"));
  ASSERT_TRUE(supervisor.started());
  const int port = supervisor.port();
  TnMessage reply;

  ASSERT_TRUE(exchangeEnvelope(port, request(100), reply));
  EXPECT_EQ(reply.tag(), 3);
  EXPECT_EQ(reply.content(), nullptr);
  // The reply carries the supervisor host's own MAC address, not the one the request was sent
  // with.
  EXPECT_EQ(reply.macAddress().value(), findLocalMacAddress().value());

  TnMessage echo = request(101);
  echo.setContent(stringsOf({"a", "b"}));
  TnMessage echoed;
  ASSERT_TRUE(exchangeEnvelope(port, echo, echoed));
  auto* strings = dynamic_cast<TnStringList*>(echoed.content());
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(strings->joinStrings(","), TnString("a,b"));

  TnMessage error;
  ASSERT_TRUE(exchangeEnvelope(port, request(102), error));
  EXPECT_EQ(error.tag(), 4);
  auto* text = dynamic_cast<TnError*>(error.content());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->value(), TnString("disk full on /render"));

  TnMessage redirect;
  ASSERT_TRUE(exchangeEnvelope(port, request(103), redirect));
  EXPECT_EQ(redirect.tag(), 7);
  auto* host = dynamic_cast<TnHostName*>(redirect.content());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->host(), TnString("127.0.0.2"));
  EXPECT_EQ(host->port(), 6000);

  // Rules of one code in turn, the last one repeating; other codes get "reply 1".
  const int expected[] = {5, 1, 1};
  for (const int tag : expected) {
    TnMessage answer;
    ASSERT_TRUE(exchangeEnvelope(port, request(104), answer));
    EXPECT_EQ(answer.tag(), tag);
  }
  TnMessage other;
  ASSERT_TRUE(exchangeEnvelope(port, request(999), other));
  EXPECT_EQ(other.tag(), 1);
}

// The journal keeps each field as received: a user with a tab and a newline comes back unchanged,
// and sequence numbers start at 1.
TEST(TnTestSupervisor, JournalsEveryEnvelopeWhole) {
  SupervisorProcess supervisor;
  ASSERT_TRUE(supervisor.started());
  TnMessage first = request(200);
  first.setUser("tab\tand\nline");
  first.setContent(stringsOf({"scene.max"}));
  TnMessage reply;
  ASSERT_TRUE(exchangeEnvelope(supervisor.port(), first, reply));
  // This envelope sets no user, MAC address or content, so its entry shows the defaults the
  // supervisor saw.
  TnMessage anonymous(201);
  ASSERT_TRUE(exchangeEnvelope(supervisor.port(), anonymous, reply));

  const auto entries = supervisor.waitForJournal(2);
  ASSERT_EQ(entries.size(), 2u);
  const SupervisorJournalEntry& e = entries[0];
  EXPECT_EQ(e.seq, 1);
  EXPECT_EQ(e.transport, "tcp");
  EXPECT_EQ(e.peer, "127.0.0.1");
  EXPECT_EQ(e.tag, 200);
  EXPECT_EQ(e.user, "tab\tand\nline");
  EXPECT_EQ(e.domain, ".");
  EXPECT_EQ(e.mac, "02:00:00:00:00:07");
  EXPECT_EQ(e.version, 530);
  EXPECT_EQ(e.tarnDomain, "north");
  EXPECT_EQ(e.tarnRegion, "east");
  EXPECT_EQ(e.contentType, TnStringList::kTypeCode);
  TnStringList content;
  // The journal keeps the content as its binary form, which must decode back to the list that was
  // sent.
  ASSERT_EQ(content.fromBinary(e.content.data(), static_cast<int64_t>(e.content.size())), kReadOk);
  EXPECT_EQ(content.joinStrings(","), TnString("scene.max"));
  // A zero MAC address is journalled as the handler saw it: made from the peer's address.
  EXPECT_EQ(entries[1].mac, "EE:EE:7F:00:00:01");
  EXPECT_EQ(entries[1].content, "");
}

// Silence and a 600 ms delay both end in a receive timeout, since the client's limit of 200 is
// passed last. Close ends in a blank message.
TEST(TnTestSupervisor, SilenceCloseAndStallsLeaveTheClientWithoutAnswer) {
  SupervisorProcess supervisor(
      withScript("300 silence\n"
                 "301 close\n"
                 "302 delay 600 reply 1\n"));
  ASSERT_TRUE(supervisor.started());
  const struct {
    int32_t tag;
    int32_t code;
  } cases[] = {
      {300, TN_ERR_TCP_RECEIVE_TIMEOUT},
      {301, TN_ERR_BLANK_MESSAGE},
      {302, TN_ERR_TCP_RECEIVE_TIMEOUT},
  };
  for (const auto& c : cases) {
    TnMessage reply;
    TnErr err;
    EXPECT_FALSE(
        exchangeEnvelope(supervisor.port(), request(c.tag), reply, &err, TN_TRANSPORT_TCP, 200))
        << c.tag;
    EXPECT_EQ(err.number(), c.code) << c.tag;
  }
  // The stalled answer comes after the client gave up; the supervisor serves on.
  TnMessage reply;
  ASSERT_TRUE(exchangeEnvelope(supervisor.port(), request(303), reply));
  EXPECT_EQ(reply.tag(), 1);
  // Four entries for the three unanswered envelopes and the answered one: an envelope is
  // journalled even when its answer never reaches the client.
  EXPECT_EQ(supervisor.waitForJournal(4).size(), 4u);
}

// The same stored envelope answers over TCP and, with udp set in the options, over datagrams.
TEST(TnTestSupervisor, SendsAStoredEnvelopeAndAnswersDatagrams) {
  SupervisorProcess::Options options;
  options.udp = true;
  // The probe serves only to write the encoded envelope to a file. The message rule names that
  // file by the path writeFile returns.
  SupervisorProcess probe;
  TnMessage stored(7);
  stored.setContent(new TnHostName("10.0.0.9", 50001));
  options.script = "400 message " + probe.writeFile("stored.bin", encodedMessage(stored)) + "\n";
  SupervisorProcess supervisor(options);
  ASSERT_TRUE(supervisor.started());

  for (const int32_t transport : {TN_TRANSPORT_TCP, TN_TRANSPORT_UDP}) {
    TnMessage reply;
    ASSERT_TRUE(exchangeEnvelope(supervisor.port(), request(400), reply, nullptr, transport))
        << transport;
    EXPECT_EQ(reply.tag(), 7);
    auto* host = dynamic_cast<TnHostName*>(reply.content());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->host(), TnString("10.0.0.9"));
  }
  const auto entries = supervisor.waitForJournal(2);
  ASSERT_EQ(entries.size(), 2u);
  // The loop sends over TCP first, so the second entry is the datagram.
  EXPECT_EQ(entries[1].transport, "udp");
}

// Each line with a bad code, a missing or unknown action, or missing or extra words is refused,
// and the problem names the whole line.
TEST(TnTestSupervisor, ScriptsThatAreNotRulesAreRefused) {
  const char* bad[] = {"abc reply 1",     "100",
                       "100 reply",       "100 reply one",
                       "100 shout",       "100 delay reply 1",
                       "100 redirect",    "100 redirect host port",
                       "100 silence now", "100 message",
                       "100 bytes"};
  for (const char* line : bad) {
    SupervisorScript script;
    std::string problem;
    EXPECT_FALSE(script.parse(line, problem)) << line;
    EXPECT_EQ(problem, std::string("not a rule: ") + line);
  }
  SupervisorScript script;
  std::string problem;
  // Blank lines and indented comment lines are skipped.
  ASSERT_TRUE(script.parse("* delay 5 reply 3\n\n  # note\n7 redirect h\n", problem)) << problem;
  // Code 12 has no rule of its own, so the "*" rule answers it, with its delay kept.
  const SupervisorAction any = script.next(12);
  EXPECT_EQ(any.tag, 3);
  EXPECT_EQ(any.delayMs, 5);
  const SupervisorAction redirect = script.next(7);
  EXPECT_EQ(redirect.kind, SupervisorAction::Kind::kRedirect);
  // A redirect with no port parses with port 0.
  EXPECT_EQ(redirect.port, 0);

  // A supervisor whose script does not parse does not start.
  SupervisorProcess broken(withScript("100 shout\n"));
  EXPECT_FALSE(broken.started());
}

}  // namespace

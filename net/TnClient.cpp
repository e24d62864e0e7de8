#include "net/TnClient.h"

#include <algorithm>
#include <memory>

#include "config/TnHostName.h"
#include "core/TnErrorTable.h"
#include "core/TnFiles.h"
#include "net/TnClientIdentity.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"
#include "net/TnNetLog.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformRandom.h"

namespace {

TnString messageOf(const TnErr& err) {
  TnString text;
  return err.message(text);
}

bool isRefusalOrNone(int32_t tag) {
  return tag == TN_REPLY_NONE || tag == TN_REPLY_MAX_CONNECTIONS;
}

// Fills the reply with a received answer. A record that an earlier answer left in the reply
// goes first: the caller must find the record this answer carried, or none. False, with the
// reply's record gone again, when the answer would make more than its bytes on the wire allow.
bool takeAnswer(TnMessage& reply, TnByteBlock& answer, TnConnection& connection) {
  reply.deleteContent();
  const int read = decodeReceived(reply, answer, connection);
  reply.setAddress(connection.peerAddress());
  if (read != kReadOverMemoryBound) return true;
  reply.deleteContent();
  return false;
}

}  // namespace

int backOffSeconds(int draw, int span) {
  return 1 + static_cast<int>(int64_t{draw} * span / (kPlatformRandomMax + 1));
}

TnClient::TnClient() = default;

TnString& TnClient::className(TnString& name) const {
  name = "TnClient";
  return name;
}

void TnClient::stamp(TnMessage& message) const {
  message.setUser(currentUserName());
  // The client's own configuration, read when it was made, names client_host_domain.
  message.setDomain(domainNameFor(config_));
  message.setMacAddress(localMacAddress());
  message.setTarnDomain(domainOverride_.length() > 0 ? domainOverride_ : config_.domain());
  message.setTarnRegion(config_.region());
}

void TnClient::backOff(int span) const { sleepSeconds(backOffSeconds(platformRandom(), span)); }

bool TnClient::failWith(const TnConnection& connection) {
  err_ = connection.error();
  return false;
}

bool TnClient::failLogged(const TnConnection& connection, const TnString& what,
                          const TnString& host) {
  netLogUnmaskedLine("ERROR: unable to ", what, host, " - ", messageOf(connection.error()), ".\n");
  return failWith(connection);
}

bool TnClient::failBroadcast(const TnErr& err) {
  netLogUnmaskedLine("ERROR: ", messageOf(err), ".\n");
  err_ = err;
  return false;
}

bool TnClient::request(const TnString& host, int32_t port, TnMessage& message, TnMessage& reply) {
  maxConnections_ = false;
  if (host.length() == 0) return false;
  lastPeer_ = host;
  TnConnection connection(host, port, TN_TRANSPORT_TCP);
  connection.setTimeout(timeout_);
  if (!connection.isOpen()) {
    TnString what("establish ");
    TnString transport;
    what += connection.transportName(transport);
    what += " connection with ";
    return failLogged(connection, what, host);
  }
  stamp(message);
  if (sendBinary(connection, message) <= 0) {
    return failLogged(connection, TnString("transmit to "), host);
  }
  TnByteBlock answer = connection.receive();
  if (!answer.isPresent()) return failLogged(connection, TnString("receive from "), host);
  if (!takeAnswer(reply, answer, connection)) return failOverBound(answer, host);
  connection.close();
  return judgeReply(reply, connection, host);
}

// An answer that would take more memory than its bytes on the wire allow is refused whole, as a
// frame whose raw length is beyond its limit is.
bool TnClient::failOverBound(const TnByteBlock& answer, const TnString& host) {
  err_.setValue("LENGTH", TnString(static_cast<int32_t>(answer.size())));
  err_.setNumber(TN_ERR_TCP_TOO_LONG);
  netLogUnmaskedLine("ERROR: unable to receive from ", host, " - ", messageOf(err_), ".\n");
  return false;
}

bool TnClient::judgeReply(const TnMessage& reply, const TnConnection& connection,
                          const TnString& host) {
  if (reply.tag() == TN_REPLY_NONE) {
    backOff(kBackOffSpan);
    return false;
  }
  if (reply.tag() == TN_REPLY_MAX_CONNECTIONS) {
    netLogUnmaskedLine("ERROR: max connections reached for ", host, " - connection rejected.\n");
    maxConnections_ = true;
    failWith(connection);
    backOff(kBackOffSpan);
    return false;
  }
  return true;
}

// A one-way message keeps the connection's own time-out: the client's is for requests.
bool TnClient::sendOneWay(const TnString& host, int32_t port, int32_t transport,
                          TnMessage& message) {
  TnConnection connection(host, port, transport);
  if (transport == TN_TRANSPORT_TCP && !connection.isOpen()) return failWith(connection);
  stamp(message);
  const int64_t sent = sendBinary(connection, message);
  err_ = connection.error();
  return sent > 0;
}

bool TnClient::send(const TnString& host, int32_t port, TnMessage& message) {
  if (host.length() == 0) return false;
  lastPeer_ = host;
  return sendOneWay(host, port, TN_TRANSPORT_TCP, message);
}

bool TnClient::sendDatagram(const TnString& host, int32_t port, TnMessage& message) {
  if (host.length() == 0) return false;
  return sendOneWay(host, port, TN_TRANSPORT_UDP, message);
}

bool TnClient::broadcastDatagram(int32_t port, TnMessage& message) {
  return sendOneWay(TnString(), port, TN_TRANSPORT_UDP, message);
}

bool TnClient::broadcastUntilAnswered(TnConnection& connection, TnMessage& message,
                                      TnMessage& answer, bool& sendFailed) {
  maxConnections_ = false;
  sendFailed = false;
  connection.setTimeout(broadcastWait_);
  stamp(message);
  const TnBytes bytes = packFor(connection, message);
  for (int i = 0; i < kBroadcastSends; ++i) {
    if (connection.send(bytes.data(), bytes.length()) <= 0) {
      sendFailed = true;
      failBroadcast(connection.error());
      return false;
    }
    if (receiveMessageDatagram(connection, answer)) return true;
  }
  return false;
}

// Past the deadline, what arrived by it is still read: the time the client took over the
// datagrams before an answer does not count against it.
bool TnClient::receiveBefore(TnConnection& connection, int64_t deadline, TnMessage& answer) {
  const int64_t waitEnd = std::min(connection.deadlineFromNow(), deadline);
  return receiveMessageDatagram(connection, answer, waitEnd);
}

bool TnClient::broadcastQuery(int32_t port, TnMessage& message, TnMessageList& answers) {
  // A host that never stops answering holds the call no longer than silence would, with one wait
  // more: an answer to the last send is gathered for a whole wait as the others are.
  const int64_t deadline =
      platformMonotonicMilliseconds() + int64_t{kBroadcastSends + 1} * std::max(broadcastWait_, 0);
  TnConnection connection(TnString(), port, TN_TRANSPORT_UDP);
  auto received = std::make_unique<TnMessage>();
  bool sendFailed = false;
  bool answered = broadcastUntilAnswered(connection, message, *received, sendFailed);
  if (sendFailed) return false;
  // Once answers come, they are gathered until a wait passes with none or the deadline comes; a
  // datagram that holds no message does not end a wait.
  int kept = 0;
  for (; answered; answered = receiveBefore(connection, deadline, *received)) {
    if (isRefusalOrNone(received->tag())) continue;
    if (kept == kBroadcastAnswers) {
      netLogUnmaskedLine("WARNING: more than ", kBroadcastAnswers,
                         " answers to a broadcast query: the first ", kBroadcastAnswers,
                         " are kept, the rest dropped.\n");
      break;
    }
    if (answers.append(received.get())) {
      received.release();
      received = std::make_unique<TnMessage>();
      ++kept;
    }
  }
  if (answers.count() == 0) return failBroadcast(connection.error());
  connection.close();
  return true;
}

bool TnClient::broadcastRequest(int32_t port, TnMessage& message, TnMessage& reply) {
  TnConnection connection(TnString(), port, TN_TRANSPORT_UDP);
  bool sendFailed = false;
  const bool answered = broadcastUntilAnswered(connection, message, reply, sendFailed);
  if (sendFailed) return false;
  if (!answered) return failBroadcast(connection.error());
  connection.close();
  if (reply.tag() == TN_REPLY_MAX_CONNECTIONS) {
    netLogUnmaskedLine("ERROR: max connections reached.\n");
    failWith(connection);
    maxConnections_ = true;
    backOff(kBackOffSpan);
    return false;
  }
  if (reply.tag() == TN_REPLY_NONE) {
    backOff(kBroadcastBackOffSpan);
    return false;
  }
  return true;
}

bool TnClient::requestWorker(const TnString& host, TnMessage& message, TnMessage& reply) {
  return request(host, config_.workerPort(), message, reply);
}

bool TnClient::sendToWorker(const TnString& host, TnMessage& message) {
  return send(host, config_.workerPort(), message);
}

bool TnClient::sendDatagramToWorker(const TnString& host, TnMessage& message) {
  return sendDatagram(host, config_.workerPort(), message);
}

#include "net/TnClient.h"

#include "config/TnHostName.h"
#include "core/TnFiles.h"
#include "net/TnClientIdentity.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"
#include "net/TnNetLog.h"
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
// goes first: the caller must find the record this answer carried, or none.
void takeAnswer(TnMessage& reply, const TnByteBlock& answer, const TnAddress& sender) {
  reply.deleteContent();
  decodeBinary(reply, answer.data(), answer.size());
  reply.setAddress(sender);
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

bool TnClient::failBroadcast(const TnConnection& connection) {
  netLogUnmaskedLine("ERROR: ", messageOf(connection.error()), ".\n");
  return failWith(connection);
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
  const int64_t sent = encodeBinary(
      message, [&](const char* bytes, int64_t length) { return connection.send(bytes, length); });
  if (sent <= 0) return failLogged(connection, TnString("transmit to "), host);
  const TnByteBlock answer = connection.receive();
  if (!answer.isPresent()) return failLogged(connection, TnString("receive from "), host);
  takeAnswer(reply, answer, connection.peerAddress());
  connection.close();
  return judgeReply(reply, connection, host);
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
  const int64_t sent = encodeBinary(
      message, [&](const char* bytes, int64_t length) { return connection.send(bytes, length); });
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

TnByteBlock TnClient::broadcastUntilAnswered(TnConnection& connection, TnMessage& message,
                                             bool& sendFailed) {
  maxConnections_ = false;
  sendFailed = false;
  connection.setTimeout(broadcastWait_);
  stamp(message);
  return encodeBinary(message, [&](const char* bytes, int64_t length) {
    for (int i = 0; i < kBroadcastSends; ++i) {
      if (connection.send(bytes, length) <= 0) {
        sendFailed = true;
        failBroadcast(connection);
        return TnByteBlock();
      }
      TnByteBlock answer = connection.receive();
      if (answer.isPresent()) return answer;
    }
    return TnByteBlock();
  });
}

bool TnClient::broadcastQuery(int32_t port, TnMessage& message, TnMessageList& answers) {
  TnConnection connection(TnString(), port, TN_TRANSPORT_UDP);
  bool sendFailed = false;
  TnByteBlock answer = broadcastUntilAnswered(connection, message, sendFailed);
  if (sendFailed) return false;
  // Once answers come, they are gathered until the wait passes with none.
  for (; answer.isPresent(); answer = connection.receive()) {
    auto* received = new TnMessage();
    takeAnswer(*received, answer, connection.peerAddress());
    if (isRefusalOrNone(received->tag()) || !answers.append(received)) delete received;
  }
  if (answers.count() == 0) return failBroadcast(connection);
  connection.close();
  return true;
}

bool TnClient::broadcastRequest(int32_t port, TnMessage& message, TnMessage& reply) {
  TnConnection connection(TnString(), port, TN_TRANSPORT_UDP);
  bool sendFailed = false;
  const TnByteBlock answer = broadcastUntilAnswered(connection, message, sendFailed);
  if (sendFailed) return false;
  if (!answer.isPresent()) return failBroadcast(connection);
  takeAnswer(reply, answer, connection.peerAddress());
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

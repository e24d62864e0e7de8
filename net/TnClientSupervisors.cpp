// The choice of a supervisor when the client has no target host: the configured supervisors
// from a random start, each once; the user's cache file while it is fresh; discovery by
// broadcast when a farm domain is known. Also the operations over all supervisors.
#include <cstdio>

#include "config/TnDefaults.h"
#include "core/TnAddress.h"
#include "core/TnErrorTable.h"
#include "net/TnClient.h"
#include "net/TnClientIdentity.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"
#include "net/TnNetLog.h"
#include "net/TnSupervisorAnswer.h"
#include "net/TnSupervisorCache.h"
#include "platform/PlatformRandom.h"

namespace {

// Two blanks before "environment", as users and their scripts have always seen it.
constexpr const char* kNothingConfigured =
    "WARNING: tn_supervisor/tn_domain undefined in tn.conf or TN_SUPERVISOR/TN_DOMAIN undefined "
    "in  environment.\n";

// requestAllSupervisors waits this long for each answer: long enough to send, not to wait.
constexpr int32_t kNotifyTimeout = 4;
// discoverSupervisors makes this many rounds, each waiting this long for one answer.
constexpr int kDiscoveryRounds = 100;
constexpr int32_t kDiscoveryWait = 50;

bool listsHost(const TnHostNameList& list, const TnString& host) {
  for (int i = 0; i < list.count(); ++i) {
    const TnHostName* entry = list.at(i);
    if (entry != nullptr && entry->host() == host) return true;
  }
  return false;
}

// A configured name that holds a port cannot be resolved, since the port is a setting of its own:
// the failure says where it is set.
void hintPortInName(const TnString& host, const TnErr& error) {
  if (error.number() != TN_ERR_RESOLVE || !host.containsChar(':')) return;
  netLogUnmaskedLine("ERROR: supervisor name ", host,
                     " holds a port: the port is set by supervisor_port in tn.conf.\n");
}

}  // namespace

bool TnClient::requestSupervisor(TnMessage& message, TnMessage& reply) {
  return selectSupervisor({Delivery::kRequest, config_.supervisorPort(), message, &reply}, nullptr);
}

bool TnClient::requestSupervisorSub(TnMessage& message, TnMessage& reply) {
  return selectSupervisor({Delivery::kRequest, config_.supervisorSubPort(), message, &reply},
                          nullptr);
}

bool TnClient::requestSupervisorAt(const TnString& host, TnMessage& message, TnMessage& reply) {
  return selectSupervisor({Delivery::kRequest, config_.supervisorPort(), message, &reply}, &host);
}

bool TnClient::requestSupervisorSubAt(const TnString& host, TnMessage& message, TnMessage& reply) {
  return selectSupervisor({Delivery::kRequest, config_.supervisorSubPort(), message, &reply},
                          &host);
}

bool TnClient::sendDatagramToSupervisor(TnMessage& message) {
  return selectSupervisor({Delivery::kDatagram, config_.supervisorPort(), message, nullptr},
                          nullptr);
}

bool TnClient::sendDatagramToSupervisorSub(TnMessage& message) {
  return selectSupervisor({Delivery::kDatagram, config_.supervisorSubPort(), message, nullptr},
                          nullptr);
}

bool TnClient::sendToSupervisor(TnMessage& message) {
  return selectSupervisor({Delivery::kSend, config_.supervisorPort(), message, nullptr}, nullptr);
}

bool TnClient::nothingConfigured() const {
  return config_.domain().length() == 0 && domainOverride_.length() == 0;
}

int TnClient::walkStart(int count) {
  return static_cast<int>(int64_t{platformRandom()} * count / (kPlatformRandomMax + 1));
}

bool TnClient::walkSupervisors(int32_t defaultPort, const SupervisorVisit& visit) {
  const TnHostNameList& list = supervisorList();
  const int count = list.count();
  if (count == 0) return false;
  const int start = walkStart(count);
  for (int i = 0; i < count; ++i) {
    const TnHostName* entry = list.at((start + i) % count);
    if (entry == nullptr) continue;
    if (visit(entry->host(), entry->port() != 0 ? entry->port() : defaultPort)) return true;
    hintPortInName(entry->host(), err_);
  }
  return false;
}

bool TnClient::deliver(const Operation& operation, const TnString& host, int32_t port) {
  switch (operation.delivery) {
    case Delivery::kRequest:
      return request(host, port, operation.message, *operation.reply);
    case Delivery::kSend:
      return send(host, port, operation.message);
    case Delivery::kDatagram:
      return sendDatagram(host, port, operation.message);
  }
  return false;
}

bool TnClient::settle(const Operation& operation) {
  if (operation.delivery != Delivery::kRequest || operation.reply->tag() != TN_REPLY_REDIRECT) {
    return true;
  }
  const TnHostName* target = redirectTarget(*operation.reply);
  if (target == nullptr) return false;
  // The reply is filled again by the request: the host must outlive it.
  const TnString host(target->host());
  return request(host, operation.port, operation.message, *operation.reply);
}

bool TnClient::selectSupervisor(const Operation& operation, const TnString* first) {
  if (first != nullptr && deliver(operation, *first, operation.port)) return true;
  if (host_.length() > 0) return deliver(operation, host_, operation.port);
  if (operation.delivery == Delivery::kRequest && supervisorList().count() == 0 &&
      nothingConfigured()) {
    std::fputs(kNothingConfigured, stderr);
    return false;
  }
  bool settled = false;
  const auto attempt = [&](const TnString& host, int32_t port) {
    if (!deliver(operation, host, port)) return false;
    settled = settle(operation);
    return true;
  };
  if (walkSupervisors(operation.port, attempt)) return settled;
  const TnString cached = TnSupervisorCache().freshAddress(
      configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE), supervisorNow().unixTime());
  if (cached.length() > 0 && attempt(cached, operation.port)) return settled;
  return discoverAndDeliver(operation);
}

bool TnClient::discoverAndDeliver(const Operation& operation) {
  if (nothingConfigured()) return false;
  TnMessage discover(TN_REQUEST_DISCOVER_SUPERVISOR);
  discover.setContent(new TnDomain(config_.domain(), config_.region()));
  TnMessage answer;
  if (!broadcastRequest(operation.port, discover, answer)) return false;
  const TnString address = answer.address().text();
  if (!listsHost(supervisorList(), address)) supervisorList().append(new TnHostName(address));
  // A cache that cannot be written costs the next client a broadcast, nothing more.
  static_cast<void>(TnSupervisorCache().write(address));
  return deliver(operation, address, operation.port) && settle(operation);
}

bool TnClient::requestAllSupervisors(TnMessage& message, TnMessage& reply) {
  const TnHostNameList& list = supervisorList();
  if (list.count() == 0) return false;
  const int32_t saved = timeout_;
  timeout_ = kNotifyTimeout;
  for (int i = 0; i < list.count(); ++i) {
    const TnHostName* entry = list.at(i);
    if (entry == nullptr) continue;
    const int32_t port = entry->port() != 0 ? entry->port() : config_.supervisorPort();
    static_cast<void>(request(entry->host(), port, message, reply));
  }
  timeout_ = saved;
  return true;
}

bool TnClient::discoverSupervisors(TnHostNameList& found, bool force) {
  if (supervisorList().count() > 0 && !force) {
    found = supervisorList();
    return true;
  }
  TnMessage discover(TN_REQUEST_DISCOVER_SUPERVISOR);
  discover.setContent(new TnDomain(
      domainOverride_.length() > 0 ? domainOverride_ : config_.domain(), config_.region()));
  TnConnection connection(TnString(), config_.supervisorPort(), TN_TRANSPORT_UDP);
  connection.setTimeout(kDiscoveryWait);
  stamp(discover);
  return encodeBinary(discover, [&](const char* bytes, int64_t length) {
    for (int round = 0; round < kDiscoveryRounds; ++round) {
      if (!discoveryRound(connection, bytes, length, found)) return false;
    }
    return true;
  });
}

bool TnClient::sendDiscovery(TnConnection& connection, const TnString& host, const char* bytes,
                             int64_t length) {
  connection.setHost(host);
  // A datagram received last round made its sender's port the connection's.
  connection.setPort(config_.supervisorPort());
  return connection.send(bytes, length) > 0 || failBroadcast(connection.error());
}

// One round: to the broadcast address and to each listed supervisor, then one answer at most;
// answers that come while sending wait in the socket for a later round. Stray datagrams that
// hold no message are dropped within the round's wait, so that they cannot use up the rounds.
bool TnClient::discoveryRound(TnConnection& connection, const char* bytes, int64_t length,
                              TnHostNameList& found) {
  if (!sendDiscovery(connection, TnString(), bytes, length)) return false;
  const TnHostNameList& listed = supervisorList();
  for (int i = 0; i < listed.count(); ++i) {
    const TnHostName* entry = listed.at(i);
    if (entry != nullptr && !sendDiscovery(connection, entry->host(), bytes, length)) return false;
  }
  TnMessage answer;
  if (!receiveMessageDatagram(connection, answer)) return true;
  const TnDomain* domain = domainAnswer(answer);
  const TnString sender = answer.address().text();
  if (domain != nullptr && !listsHost(found, sender)) {
    found.append(new TnHostName(sender, 0, domain->id()));
  }
  return true;
}

bool TnClient::queryDomain(TnDomain& domain) {
  if (!nothingConfigured()) return false;
  TnMessage query(TN_REQUEST_DOMAIN);
  TnMessage answer;
  const auto usableAnswer = [&](const TnString& host, int32_t port) {
    return request(host, port, query, answer) && domainAnswer(answer) != nullptr;
  };
  const bool answered = host_.length() > 0
                            ? usableAnswer(host_, config_.supervisorPort())
                            : walkSupervisors(config_.supervisorPort(), usableAnswer);
  if (!answered) return false;
  domain.copyFrom(*domainAnswer(answer));
  domainOverride_ = domain.name();
  return true;
}

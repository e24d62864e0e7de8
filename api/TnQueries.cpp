/*
 * Implements the query and information requests by pairing each with a route constant and handing
 * askRouted a check that decides success and moves records out of the reply. The route fixes the
 * peer, the time-out kind and the failure line. The shared checks in TnReplyChecks and
 * TnResultChecks do the rest. Pings share askPing, and two of the host-result requests share
 * askHostResult, which refuses an error reply before the result is read.
 */
#include "api/TnQueries.h"

#include "api/TnResultChecks.h"
#include "core/TnAddress.h"
#include "core/TnError.h"
#include "core/TnIntro.h"
#include "model/farm/TnOrder.h"
#include "model/farm/TnProperty.h"
#include "model/farm/TnResource.h"
#include "model/job/TnFilter.h"

namespace {

using Timeout = TnRequestCall::Timeout;
using tn_routes::kNoSupervisor;
using tn_routes::kNoWorker;

// Routes carrying kNoSupervisor or kNoWorker print that line when the exchange fails; the others
// fail silently.
constexpr TnRoute kJobInfo{TN_REQUEST_JOB_INFO, TnPeer::kSupervisor, Timeout::kConfigured,
                           kNoSupervisor};
// Same code as tn_routes::kRequest101, but sent to a worker with the fixed time-out, so the host
// comes from the caller's target.
constexpr TnRoute kWorkerHostInfo{101, TnPeer::kWorker, Timeout::kFixed};
constexpr TnRoute kSupervisorConfig{TN_REQUEST_CONFIG, TnPeer::kSupervisor, Timeout::kConfigured,
                                    kNoSupervisor};
constexpr TnRoute kWorkerConfig{TN_REQUEST_CONFIG, TnPeer::kWorker, Timeout::kConfigured,
                                kNoWorker};
// The three pings differ only in peer, and all use the fixed time-out, so none depends on the
// configured setting.
constexpr TnRoute kPing{TN_REQUEST_PING, TnPeer::kSupervisor, Timeout::kFixed};
constexpr TnRoute kPingWorker{TN_REQUEST_PING, TnPeer::kWorker, Timeout::kFixed};
constexpr TnRoute kPingHost{TN_REQUEST_PING, TnPeer::kHost, Timeout::kFixed};
constexpr TnRoute kExecuteEvents{TN_REQUEST_EXECUTE_EVENTS, TnPeer::kSupervisor, Timeout::kFixed};
constexpr TnRoute kRequest1004{1004, TnPeer::kSupervisor, Timeout::kConfigured};
constexpr TnRoute kAccessList{TN_REQUEST_ACCESS_LIST, TnPeer::kSupervisor, Timeout::kConfigured,
                              kNoSupervisor};
constexpr TnRoute kWorkerRequest1010{1010, TnPeer::kWorker, Timeout::kFixed};
constexpr TnRoute kRequest1014{1014, TnPeer::kSupervisor, Timeout::kConfigured, kNoSupervisor};
constexpr TnRoute kRequest1019{1019, TnPeer::kSupervisor, Timeout::kFixed};
constexpr TnRoute kHostInfo{TN_REQUEST_HOST_INFO, TnPeer::kSupervisor, Timeout::kFixed};
constexpr TnRoute kRequest1030{1030, TnPeer::kSupervisor, Timeout::kFixed};
constexpr TnRoute kRequest1031{1031, TnPeer::kSupervisor, Timeout::kFixed};
constexpr TnRoute kRequest1032{1032, TnPeer::kSupervisor, Timeout::kConfigured};
constexpr TnRoute kWorkerProperties{TN_REQUEST_WORKER_PROPERTIES, TnPeer::kWorker, Timeout::kFixed};
constexpr TnRoute kWorkerResources{TN_REQUEST_WORKER_RESOURCES, TnPeer::kWorker, Timeout::kFixed};

// What ping answers name themselves after the peer's address when they carry no record.
constexpr const char* kSupervisorPingMark = " <3.0-8";
constexpr const char* kWorkerPingMark = " <3.0-22";

// Accepts any reply, so its callers succeed whenever the exchange itself succeeds, error tags
// included.
bool answered(const TnMessage&) { return true; }

// The ping check: only tag 1 counts; the text names the peer and what it carried.
bool takePing(const TnMessage& reply, const char* mark, TnString& text) {
  // Refusals and errors give false here, before text is touched, so the caller's text stays as it
  // was.
  if (reply.tag() != TN_REPLY_OK) return false;
  const TnString peer = reply.address().text();
  if (reply.content() == nullptr) {
    text = peer;
    text += mark;
  } else if (const TnError* error = replyContentAs<TnError>(reply)) {
    text = peer;
    text += " ";
    text += error->value();
  } else if (const TnIntro* intro = replyContentAs<TnIntro>(reply)) {
    text = peer;
    text += " ";
    text += intro->values();
  }
  // Content of neither kind, or whose type code differs from the reply's content type, still gives
  // true with text unchanged.
  return true;
}

bool askPing(const TnRoute& route, const TnTarget& target, const char* mark, TnString& text) {
  return askRouted(route, nullptr, target,
                   [&](TnMessage& reply) { return takePing(reply, mark, text); });
}

// A host request that fails on an error reply before the host result.
bool askHostResult(const TnRoute& route, TnPack& record, TnHostNameList& out,
                   bool (*take)(TnMessage&, TnHostNameList&)) {
  // Uses the overload without a target, so this always goes to the route's supervisor; the record
  // is lent for this call only.
  return askRouted(route, &record, [&](TnMessage& reply) {
    // An error reply stops here so take never sees it; refusals and any other tag still reach
    // take.
    if (reply.tag() == TN_REPLY_ERROR) return false;
    return take(reply, out);
  });
}

}  // namespace

bool jobInfo(TnQuery& query, TnJobList& jobs) {
  return askRouted(kJobInfo, &query,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, jobs); });
}

bool workerHostInfo(const TnString& host, TnHost& out) {
  // Missing content, or content that is not a TnHost, gives false and leaves out untouched.
  return askRouted(kWorkerHostInfo, nullptr, TnTarget{host}, [&](TnMessage& reply) {
    const TnHost* answer = replyContentAs<TnHost>(reply);
    if (answer == nullptr) return false;
    out = *answer;
    return true;
  });
}

bool supervisorConfig(TnConfig& out) {
  return askRouted(kSupervisorConfig, nullptr,
                   [&](TnMessage& reply) { return takeConfiguration(reply, out); });
}

bool workerConfig(const TnString& host, TnConfig& out) {
  return askRouted(kWorkerConfig, nullptr, TnTarget{host},
                   [&](TnMessage& reply) { return takeConfiguration(reply, out); });
}

bool ping(TnString& text) { return askPing(kPing, TnTarget{}, kSupervisorPingMark, text); }

bool pingWorker(const TnString& host, TnString& text) {
  return askPing(kPingWorker, TnTarget{host}, kWorkerPingMark, text);
}

bool pingHost(const TnString& host, int32_t port, TnString& text) {
  return askPing(kPingHost, TnTarget{host, port}, kWorkerPingMark, text);
}

bool executeEvents(const TnString& text) {
  // The text travels as a one-element string list. The error line prints for any tag but 1, not
  // for a failed exchange, since kExecuteEvents has no fail line.
  return tn_routes::askWithText(kExecuteEvents, text, [](TnMessage& reply) {
    if (acknowledgedOk(reply)) return true;
    printReplyLine("ERROR: couldn't execute event(s).");
    return false;
  });
}

bool request1004(TnPack& table) {
  return askRouted(kRequest1004, &table, acknowledgedUnlessFailed);
}

bool accessList(TnAccessList& out) {
  return askRouted(kAccessList, nullptr,
                   [&](TnMessage& reply) { return takePlainList(reply, out); });
}

bool workerRequest1010(TnPack& table, const TnString& host) {
  // Because answered ignores the tag, even an error reply counts as success here.
  return askRouted(kWorkerRequest1010, &table, TnTarget{host}, answered);
}

bool request1014(TnPack& list) { return askRouted(kRequest1014, &list, answered); }

bool request1019(TnPack& record, TnHostNameList& out) {
  return askHostResult(kRequest1019, record, out, takeHostResultRecord);
}

bool hostInfo(TnPack& order, TnHostNameList& out) {
  return askHostResult(kHostInfo, order, out, takeHostResult);
}

bool hostInfoByName(const TnString& text, const TnString& host) {
  TnOrder order;
  order.setText(text);
  // A dotted address is matched by its integer value under the field "address"; anything else goes
  // under "name", so host "build01" gives the filter name=build01.
  if (isValidDottedAddress(host)) {
    TnString value;
    value.appendInt(static_cast<int32_t>(TnAddress(host).value()));
    order.filterList().append(new TnFilter(TnString("address"), value));
  } else {
    order.filterList().append(new TnFilter(TnString("name"), host));
  }
  // The host names are gathered only because hostInfo needs a list, and they are discarded with
  // this local.
  TnHostNameList dropped;
  return hostInfo(order, dropped);
}

bool request1030(TnPack& record, TnHostNameList& out) {
  // Unlike request1019 and hostInfo, an error reply is not refused first but goes straight to
  // takeHostResult.
  return askRouted(kRequest1030, &record,
                   [&](TnMessage& reply) { return takeHostResult(reply, out); });
}

bool request1031(TnPack& record, TnHostNameList& out) {
  return askRouted(kRequest1031, &record,
                   [&](TnMessage& reply) { return takeHostResult(reply, out); });
}

bool request1032() { return askRouted(kRequest1032, nullptr, acknowledgedUnlessFailed); }

bool sendPropertiesToWorker(const TnString& text, const TnString& host) {
  TnPropertyList properties;
  // The list is parsed afresh, lent as the payload and destroyed when the function returns.
  properties.parse(text);
  return askRouted(kWorkerProperties, &properties, TnTarget{host}, acknowledgedUnlessFailed);
}

bool sendResourcesToWorker(const TnString& text, const TnString& host) {
  TnResourceList resources;
  resources.parse(text);
  return askRouted(kWorkerResources, &resources, TnTarget{host}, acknowledgedUnlessFailed);
}

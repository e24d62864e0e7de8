// Queries and information requests: job information, pings, events, host requests, worker
// resources and properties, configurations, access records, and the list and acknowledgement
// requests that the supervisor and the worker know by their codes. Each builds its own client,
// sends one request and checks the reply (api/TnReplyChecks.h, api/TnResultChecks.h) before it
// moves records into the caller's container; each returns whether it succeeded.
//
// Requests that the library knows only by their code carry and return records whose kinds the
// supervisor and the worker fix: their payload is any record, list or table the caller lends,
// and their output is a list of the caller's chosen kind, which the reply's content must be
// before any element moves.
#pragma once

#include <cstdint>

#include "api/TnReplyChecks.h"
#include "api/TnRequestCodes.h"
#include "api/TnRequestRoute.h"
#include "config/TnConfig.h"
#include "config/TnHostName.h"
#include "core/TnPack.h"
#include "core/TnString.h"
#include "core/TnStringList.h"
#include "model/farm/TnAccess.h"
#include "model/farm/TnHost.h"
#include "model/job/TnJob.h"
#include "model/job/TnQuery.h"

inline constexpr int32_t TN_REQUEST_CONFIG = 111;
inline constexpr int32_t TN_REQUEST_PING = 400;
inline constexpr int32_t TN_REQUEST_EXECUTE_EVENTS = 803;
inline constexpr int32_t TN_REQUEST_ACCESS_LIST = 1008;
inline constexpr int32_t TN_REQUEST_HOST_INFO = 1026;
inline constexpr int32_t TN_REQUEST_WORKER_PROPERTIES = 1033;
inline constexpr int32_t TN_REQUEST_WORKER_RESOURCES = 1034;

namespace tn_routes {

using Timeout = TnRequestCall::Timeout;
inline constexpr const char* kNoSupervisor = "ERROR: unable to contact supervisor.";
inline constexpr const char* kNoWorker = "ERROR: unable to contact worker.";

inline constexpr TnRoute kRequest101{101, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kRequest103{103, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kRequest106{106, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kWorkerRequest108{108, TnPeer::kWorker, Timeout::kConfigured,
                                           "Could not talk to worker"};
inline constexpr TnRoute kWorkerRequest108Quiet{108, TnPeer::kWorker, Timeout::kFixed};
inline constexpr TnRoute kRequest109{109, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kRequest112{112, TnPeer::kSupervisor, Timeout::kConfigured, kNoSupervisor};
inline constexpr TnRoute kRequest115{115, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kRequest801{801, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kRequest1002{1002, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kRequest1003{1003, TnPeer::kSupervisor, Timeout::kConfigured};
inline constexpr TnRoute kRequest1020{1020, TnPeer::kSupervisor, Timeout::kConfigured,
                                      kNoSupervisor};
inline constexpr TnRoute kRequest1035{1035, TnPeer::kSupervisor, Timeout::kConfigured};

// One text lent as a string list of its own.
template <class Check>
[[nodiscard]] bool askWithText(const TnRoute& route, const TnString& text, Check&& check) {
  TnStringList list;
  list.append(new TnString(text));
  return askRouted(route, &list, static_cast<Check&&>(check));
}

}  // namespace tn_routes

// Job information (100): the jobs that the query selects, into `jobs`. An error reply fills the
// last-error record; a failed exchange prints "ERROR: unable to contact supervisor.".
[[nodiscard]] bool jobInfo(TnQuery& query, TnJobList& jobs);

// Request 101 to the supervisor with the record: a plain list into `out`.
template <class L>
[[nodiscard]] bool request101(TnPack& record, L& out) {
  return askRouted(tn_routes::kRequest101, &record,
                   [&](TnMessage& reply) { return takePlainList(reply, out); });
}
// Request 101 to the worker on the host: `out` becomes the host record it answers. False when it
// answers no host record.
[[nodiscard]] bool workerHostInfo(const TnString& host, TnHost& out);
// Request 103 with the record: a plain list into `out`.
template <class L>
[[nodiscard]] bool request103(TnPack& record, L& out) {
  return askRouted(tn_routes::kRequest103, &record,
                   [&](TnMessage& reply) { return takePlainList(reply, out); });
}
// Request 106 with the list: a plain list into `out`.
template <class L>
[[nodiscard]] bool request106(TnPack& list, L& out) {
  return askRouted(tn_routes::kRequest106, &list,
                   [&](TnMessage& reply) { return takePlainList(reply, out); });
}
// Request 108 to the worker on the host: a plain list into `out`; a failed exchange prints
// "Could not talk to worker".
template <class L>
[[nodiscard]] bool workerRequest108(const TnString& host, L& out) {
  return askRouted(tn_routes::kWorkerRequest108, nullptr, TnTarget{host},
                   [&](TnMessage& reply) { return takePlainList(reply, out); });
}
// The same, printing nothing: a reply without a list of `out`'s kind gives false.
template <class L>
[[nodiscard]] bool workerRequest108Quiet(const TnString& host, L& out) {
  return askRouted(tn_routes::kWorkerRequest108Quiet, nullptr, TnTarget{host},
                   [&](TnMessage& reply) {
                     L* list = replyContentAs<L>(reply);
                     if (list == nullptr) return false;
                     takeEveryElement(*list, out);
                     return true;
                   });
}
// Request 109 with the text: a plain list into `out`.
template <class L>
[[nodiscard]] bool request109(const TnString& text, L& out) {
  return tn_routes::askWithText(tn_routes::kRequest109, text,
                                [&](TnMessage& reply) { return takePlainList(reply, out); });
}
// The supervisor's and a worker's configuration (111) into `out`. An error reply fills the
// last-error record; a failed exchange prints "ERROR: unable to contact supervisor." or "ERROR:
// unable to contact worker.".
[[nodiscard]] bool supervisorConfig(TnConfig& out);
[[nodiscard]] bool workerConfig(const TnString& host, TnConfig& out);
// Request 112: an error-aware list into `out`; a failed exchange prints "ERROR: unable to contact
// supervisor.".
template <class L>
[[nodiscard]] bool request112(L& out) {
  return askRouted(tn_routes::kRequest112, nullptr,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, out); });
}
// Request 115: a plain list into `out`.
template <class L>
[[nodiscard]] bool request115(L& out) {
  return askRouted(tn_routes::kRequest115, nullptr,
                   [&](TnMessage& reply) { return takePlainList(reply, out); });
}

// Pings (400), always with a time-out of 30000 ms. An answer of tag 1 sets `text` to the
// answering peer's address followed by " <3.0-8" (supervisor) or " <3.0-22" (worker, host) when
// it carries nothing, or by a blank and the text of the error or introduction record it
// carries; true. A failed exchange or any other tag gives false with `text` unchanged.
[[nodiscard]] bool ping(TnString& text);
[[nodiscard]] bool pingWorker(const TnString& host, TnString& text);
[[nodiscard]] bool pingHost(const TnString& host, int32_t port, TnString& text);

// Request 801 with the list: an error-aware list into `out`.
template <class L>
[[nodiscard]] bool request801(TnPack& list, L& out) {
  return askRouted(tn_routes::kRequest801, &list,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, out); });
}
// Executes the events of the text (803): true on tag 1; any other tag prints "ERROR: couldn't
// execute event(s).".
[[nodiscard]] bool executeEvents(const TnString& text);
// Requests 1002 and 1003 with the record: an error-aware list into `out`.
template <class L>
[[nodiscard]] bool request1002(TnPack& record, L& out) {
  return askRouted(tn_routes::kRequest1002, &record,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, out); });
}
template <class L>
[[nodiscard]] bool request1003(TnPack& record, L& out) {
  return askRouted(tn_routes::kRequest1003, &record,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, out); });
}
// Request 1004 with the table: false when refused or answered with an error.
[[nodiscard]] bool request1004(TnPack& table);
// The access records of the farm (1008) into `out`; a failed exchange prints "ERROR: unable to
// contact supervisor.".
[[nodiscard]] bool accessList(TnAccessList& out);
// Request 1010 with the table to the worker on the host: true whenever the worker answered.
[[nodiscard]] bool workerRequest1010(TnPack& table, const TnString& host);
// Request 1014 with the list: true whenever the supervisor answered; a failed exchange prints
// "ERROR: unable to contact supervisor.".
[[nodiscard]] bool request1014(TnPack& list);
// Request 1019 with the record: false on an error reply, else the host names of the result
// record it answers, whatever the peer's version.
[[nodiscard]] bool request1019(TnPack& record, TnHostNameList& out);
// Request 1020: an error-aware list into `out`; a failed exchange prints "ERROR: unable to
// contact supervisor.".
template <class L>
[[nodiscard]] bool request1020(L& out) {
  return askRouted(tn_routes::kRequest1020, nullptr,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, out); });
}
// Host information (1026) for the order: false on an error reply, else the host result.
[[nodiscard]] bool hostInfo(TnPack& order, TnHostNameList& out);
// Host information for one host, by its dotted address or by its name; the order's text is
// `text`. The host names are dropped.
[[nodiscard]] bool hostInfoByName(const TnString& text, const TnString& host);
// Requests 1030 and 1031 with the record: the host result.
[[nodiscard]] bool request1030(TnPack& record, TnHostNameList& out);
[[nodiscard]] bool request1031(TnPack& record, TnHostNameList& out);
// Request 1032: false when refused or answered with an error.
[[nodiscard]] bool request1032();
// The properties and resources of the text, parsed, to the worker on the host (1033, 1034): false
// when refused or answered with an error.
[[nodiscard]] bool sendPropertiesToWorker(const TnString& text, const TnString& host);
[[nodiscard]] bool sendResourcesToWorker(const TnString& text, const TnString& host);
// Request 1035: a plain list into `out`.
template <class L>
[[nodiscard]] bool request1035(L& out) {
  return askRouted(tn_routes::kRequest1035, nullptr,
                   [&](TnMessage& reply) { return takePlainList(reply, out); });
}

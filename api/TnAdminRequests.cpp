/*
 * Sends administration requests to the supervisor through askRouted. Each public function builds
 * its content (a string list, an administration order or the caller's pack) and passes a constant
 * route plus a reply check that decides success. The reply checks share one helper: a refusal
 * becomes the access-denied error, and an error reply fails, recording its error only in the
 * variant that asks for it. Mode changes and user or group orders check their input first and send
 * nothing when it is empty.
 */
#include "api/TnAdminRequests.h"

#include "api/TnLastError.h"
#include "config/TnFlags.h"
#include "core/TnErrorTable.h"
#include "model/farm/TnOrder.h"

namespace {

using Timeout = TnRequestCall::Timeout;
// The shared failure line for the routes that take one; kAdminOrder is built without it.
constexpr const char* kNoSupervisor = "ERROR: unable to contact supervisor.";

constexpr TnRoute kAdminOrder{TN_REQUEST_ADMIN_ORDER, TnPeer::kSupervisor, Timeout::kConfigured};
constexpr TnRoute kSupervisorMode{TN_REQUEST_SUPERVISOR_MODE, TnPeer::kSupervisor,
                                  Timeout::kConfigured, kNoSupervisor};
constexpr TnRoute kAdminAction{TN_REQUEST_ADMIN_ACTION, TnPeer::kSupervisor, Timeout::kConfigured,
                               kNoSupervisor};
// Routes for the requests known only by number; each goes to the supervisor with the configured
// time-out.
constexpr TnRoute kRequest1001{1001, TnPeer::kSupervisor, Timeout::kConfigured, kNoSupervisor};
constexpr TnRoute kRequest1038{1038, TnPeer::kSupervisor, Timeout::kConfigured, kNoSupervisor};
constexpr TnRoute kRequest1040{1040, TnPeer::kSupervisor, Timeout::kConfigured, kNoSupervisor};

// Writes access denied into the last-error record and returns false, so a check can record and
// fail in one return.
bool deniedAccess() {
  lastError().setNumber(TN_ERR_ACCESS_DENIED);
  return false;
}

// Refused: 2054. An error reply fails, its error going to the last-error record only when
// `errorRecorded`.
bool acceptedUnlessDenied(const TnMessage& reply, bool errorRecorded) {
  if (reply.tag() == TN_REPLY_REFUSED) return deniedAccess();
  if (reply.tag() != TN_REPLY_ERROR) return true;
  if (errorRecorded) lastErrorFromReply(reply);
  return false;
}

// An error reply leaves the last-error record as it was, though a refusal still writes access
// denied.
bool acceptedUnlessDeniedQuietly(const TnMessage& reply) {
  return acceptedUnlessDenied(reply, false);
}

// Also copies an error reply's error into the last-error record.
bool acceptedUnlessDeniedOrError(const TnMessage& reply) {
  return acceptedUnlessDenied(reply, true);
}

// `how` is "set" or "unset", and the list sent is that word followed by the mask. A flag text that
// parses to mask 0 returns false before any request, so no reply check runs and the last-error
// record is unchanged.
bool sendSupervisorMode(const char* how, const TnString& flags) {
  const int32_t mask = parseSupervisorStateFlags(flags);
  if (mask == 0) return false;
  TnStringList list;
  list.append(new TnString(how));
  list.append(new TnString(mask));
  return askRouted(kSupervisorMode, &list, acceptedUnlessDeniedQuietly);
}

// Fills the caller's order with the method, the value and a fresh copy of each user name, then
// sends it. Success needs acknowledgedOk to pass. An empty user list returns false before the
// order is touched.
bool sendAdminOrder(TnAdminOrder& order, const TnString& method, int32_t value,
                    const TnStringList& users) {
  if (users.count() == 0) return false;
  order.setMethod(method).setValue(value);
  for (int i = 0; i < users.count(); ++i) order.userList().append(new TnString(*users.at(i)));
  return askRouted(kAdminOrder, &order, acknowledgedOk);
}

}  // namespace

bool setSupervisorMode(const TnString& flags) { return sendSupervisorMode("set", flags); }

bool unsetSupervisorMode(const TnString& flags) { return sendSupervisorMode("unset", flags); }

bool adminAction(const TnString& name) {
  TnStringList list;
  list.append(new TnString(name));
  return askRouted(kAdminAction, &list, acceptedUnlessDeniedOrError);
}

bool manageUser(const TnString& method, int32_t value, const TnStringList& users) {
  TnAdminOrder order(TN_ADMIN_ORDER_ACTION_MANAGE_USER);
  return sendAdminOrder(order, method, value, users);
}

bool manageGroup(const TnString& method, int32_t value, const TnString& group,
                 const TnStringList& users) {
  // Differs from manageUser only in its action and in the group set before the shared send.
  TnAdminOrder order(TN_ADMIN_ORDER_ACTION_MANAGE_GROUP);
  order.setGroup(group);
  return sendAdminOrder(order, method, value, users);
}

bool request1001(TnPack& list) {
  return askRouted(kRequest1001, &list, acceptedUnlessDeniedQuietly);
}

bool request1038(TnPack& list) {
  return askRouted(kRequest1038, &list, acceptedUnlessDeniedQuietly);
}

// The reply must pass the error check, then have content, then that content must be a result
// record. Each failure prints its own line (the error check only records) and returns false.
bool request1040(TnPack& record, TnResult& out) {
  return askRouted(kRequest1040, &record, [&](TnMessage& reply) {
    if (!acceptedUnlessDeniedOrError(reply)) return false;
    // Blank content is told apart from content of the wrong type, so the printed line says which
    // one happened.
    if (reply.content() == nullptr) {
      printReplyLine("ERROR: data returned blank");
      return false;
    }
    TnResult* result = replyContentAs<TnResult>(reply);
    if (result == nullptr) {
      printReplyLineWithType("ERROR: result object returned invalid. - ", reply);
      return false;
    }
    // Only here is `out` changed; on any earlier false it keeps what it held.
    out.takeFrom(*result);
    return true;
  });
}

// Administration requests: the supervisor's mode flags, named administration actions, user and
// group management, and the list and record requests of the administration range of codes.
// Each builds its own client with the time-out setting, sends one request to the supervisor and
// returns whether it succeeded. A refusal (tag 3) sets the last-error record to 2054 ("access
// denied") where the functions say so, an error reply (tag 4) fills it from the reply's error;
// lines go to standard output.
#pragma once

#include <cstdint>

#include "api/TnReplyChecks.h"
#include "api/TnRequestRoute.h"
#include "core/TnPack.h"
#include "core/TnString.h"
#include "core/TnStringList.h"
#include "model/farm/TnResult.h"

inline constexpr int32_t TN_REQUEST_ADMIN_ORDER = 1000;
inline constexpr int32_t TN_REQUEST_SUPERVISOR_MODE = 1022;
inline constexpr int32_t TN_REQUEST_ADMIN_ACTION = 1025;

// The actions of an administration order.
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_SET = 1;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_UNSET = 2;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_MANAGE_USER = 3;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_MANAGE_GROUP = 4;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_RESYNC = 5;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_BACKUP = 6;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_RESET = 8;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_REFRESH_WORKERS = 9;
inline constexpr int32_t TN_ADMIN_ORDER_ACTION_UPDATE_WORKERS = 10;

namespace tn_routes {

inline constexpr TnRoute kRequest1401{1401, TnPeer::kSupervisor,
                                      TnRequestCall::Timeout::kConfigured,
                                      "ERROR: unable to contact supervisor."};
inline constexpr TnRoute kRequest1403{1403, TnPeer::kSupervisor,
                                      TnRequestCall::Timeout::kConfigured,
                                      "ERROR: unable to contact supervisor."};

}  // namespace tn_routes

// Set or clear the supervisor's state flags that the text names (flag names such as
// "reject_submit,stop_activity", or the mask in decimal). A text naming no flag sends nothing.
// False when refused (2054) or answered with an error.
[[nodiscard]] bool setSupervisorMode(const TnString& flags);
[[nodiscard]] bool unsetSupervisorMode(const TnString& flags);
// One named action ("refresh_workers", "backup_supervisor", ...): false on an error reply (its
// error in the last-error record) or a refusal (2054).
[[nodiscard]] bool adminAction(const TnString& name);
// User and group management with an administration order; true only when the supervisor accepts
// it (tag 1). An empty user list sends nothing. Nothing is printed and the last-error record is
// not touched.
[[nodiscard]] bool manageUser(const TnString& method, int32_t value, const TnStringList& users);
[[nodiscard]] bool manageGroup(const TnString& method, int32_t value, const TnString& group,
                               const TnStringList& users);
// Requests 1001 and 1038 with the list: false when refused (2054) or answered with an error.
[[nodiscard]] bool request1001(TnPack& list);
[[nodiscard]] bool request1038(TnPack& list);
// Request 1040 with the record: `out` takes over the result record answered.
[[nodiscard]] bool request1040(TnPack& record, TnResult& out);
// Request 1401 with the list, and 1403 with no content: an error-aware list into `out`.
template <class L>
[[nodiscard]] bool request1401(TnPack& list, L& out) {
  return askRouted(tn_routes::kRequest1401, &list,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, out); });
}
template <class L>
[[nodiscard]] bool request1403(L& out) {
  return askRouted(tn_routes::kRequest1403, nullptr,
                   [&](TnMessage& reply) { return takeErrorAwareList(reply, out); });
}

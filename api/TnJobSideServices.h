// The services a running job uses beside its work loop: farm variables, sent, fetched and named
// to the supervisor or the local worker by their scope; post call-backs, registered with the
// supervisor or awaited through a temporary listener (TnMediator); and the supervisor's current
// time. Each request goes through a client built for the call, aimed at the supervisor host
// setting with the configured time-out; a record the caller passes is only lent to the request.
// Transport failures give false and set no last-error record.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "model/farm/TnPost.h"
#include "model/farm/TnVariableId.h"
#include "model/job/TnVariable.h"

inline constexpr int32_t TN_REQUEST_FETCH_VARIABLE = 900;
inline constexpr int32_t TN_REQUEST_SEND_VARIABLE = 901;
inline constexpr int32_t TN_REQUEST_SEND_VARIABLE_ID = 902;
inline constexpr int32_t TN_REQUEST_SEND_POSTS = 1100;
inline constexpr int32_t TN_REQUEST_POST_DONE = 1102;

// Job and global variables go to the supervisor, host and scoped ones to the local worker; a
// negative pid becomes the assignment's job id first. Any other scope prints "unidentified
// type!!!" and sends nothing. True when the exchange succeeded, whatever the answer.
bool sendVariable(TnVariable& variable);
// The same routing; true when the answer carries a variable, which `out` becomes.
bool fetchVariable(TnVariableId& id, TnVariable& out);
// Always to the supervisor for the four known scopes; nothing sent for any other.
bool sendVariableId(TnVariableId& id);
// True when the exchange succeeded.
bool sendPostList(TnPostList& posts);

// Listens on a udp port the system picks, registers a post with the triggers and that port
// (request 1100), and serves call-backs until a post with triggers arrives from the supervisor
// the registration went to, or `seconds` pass (below 1: no limit); then sends the post received
// (empty when none) with request 1102. A listener that cannot open writes an "ERROR: " line and
// gives false; so does a failed registration. True when the 1102 exchange succeeded.
bool callWithMediator(const TnString& triggers, int32_t seconds);

// The supervisor's time now, in seconds since the farm's epoch: the clock synchronised with the
// supervisor host setting (or the usual choice), then read.
[[nodiscard]] int32_t supervisorTime();

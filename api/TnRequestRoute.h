// Where a request function sends its request and what it says when nobody answers: the request
// code, the peer (the chosen supervisor, a worker on a host, or a host at a port), whether the
// time-out setting applies, and the line printed when the exchange fails. `askRouted` runs one
// call on a route and hands the reply to the function's own check.
#pragma once

#include <cstdint>

#include "api/TnReplyChecks.h"
#include "api/TnRequestCall.h"
#include "core/TnMessage.h"
#include "core/TnPack.h"
#include "core/TnString.h"

enum class TnPeer {
  kSupervisor,  // the supervisor host setting, else the client's choice
  kWorker,      // the worker on the given host, at the configured worker port
  kHost,        // the given host at the given port
};

struct TnRoute {
  int32_t code;
  TnPeer peer;
  TnRequestCall::Timeout timeout;
  // Printed on standard output when the exchange fails; none prints nothing.
  const char* failLine = nullptr;
};

// The host and port of a worker or host route; a supervisor route ignores them.
struct TnTarget {
  TnString host;
  int32_t port = 0;
};

// The exchange of the call by the route, printing the route's line when it fails.
[[nodiscard]] bool exchangeRouted(TnRequestCall& call, const TnRoute& route,
                                  const TnTarget& target);

// One call on the route with the payload lent (none for no content): false when the exchange
// fails, else what `check` says of the reply. The reply and everything in it that the check did
// not take are gone when this returns.
template <class Check>
[[nodiscard]] bool askRouted(const TnRoute& route, TnPack* payload, const TnTarget& target,
                             Check&& check) {
  TnRequestCall call(route.code, payload, route.timeout);
  if (!exchangeRouted(call, route, target)) return false;
  return check(call.reply());
}

template <class Check>
[[nodiscard]] bool askRouted(const TnRoute& route, TnPack* payload, Check&& check) {
  return askRouted(route, payload, TnTarget{}, static_cast<Check&&>(check));
}

/*
 * Sends a call to its route's peer and prints the route's fail line, if it has one, when the
 * exchange fails.
 */
#include "api/TnRequestRoute.h"

namespace {

bool exchangeWithPeer(TnRequestCall& call, const TnRoute& route, const TnTarget& target) {
  switch (route.peer) {
    case TnPeer::kWorker:
      return call.exchangeWithWorker(target.host);
    case TnPeer::kHost:
      return call.exchangeWith(target.host, target.port);
    case TnPeer::kSupervisor:
      // The supervisor case leaves the switch for the shared return below.
      break;
  }
  return call.exchangeWithSupervisor();
}

}  // namespace

bool exchangeRouted(TnRequestCall& call, const TnRoute& route, const TnTarget& target) {
  if (exchangeWithPeer(call, route, target)) return true;
  if (route.failLine != nullptr) printReplyLine(route.failLine);
  return false;
}

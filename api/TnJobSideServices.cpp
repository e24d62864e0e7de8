#include "api/TnJobSideServices.h"

#include "api/TnClientSettings.h"
#include "api/TnClockSync.h"
#include "api/TnJobSide.h"
#include "api/TnJobSideNotice.h"
#include "api/TnReplyChecks.h"
#include "api/TnRequestCall.h"
#include "core/TnLogger.h"
#include "model/job/TnTime.h"
#include "net/TnMediator.h"
#include "net/TnNetLog.h"

namespace {

// Connections the mediator serves in one serve, and how long it waits in vain before the serve
// ends.
constexpr int kMediatorServeCount = 300;
constexpr int32_t kMediatorIdleMs = 1000;

enum class Peer { kSupervisor, kWorker, kNone };

// Who keeps a variable of the scope.
Peer keeperOf(int32_t scope) {
  switch (scope) {
    case TN_VARIABLE_SCOPE_JOB:
    case TN_VARIABLE_SCOPE_GLOBAL:
      return Peer::kSupervisor;
    case TN_VARIABLE_SCOPE_HOST:
    case TN_VARIABLE_SCOPE_SCOPED:
      return Peer::kWorker;
    default:
      return Peer::kNone;
  }
}

template <class Record>
void ownJobUnlessSet(Record& record) {
  if (record.pid() < 0) record.setPid(assignmentJobId());
}

// One exchange of the lent record with the peer; the call keeps the reply.
bool exchangeWith(Peer peer, TnRequestCall& call) {
  if (peer == Peer::kSupervisor) return call.exchangeWithSupervisor();
  TnClient& client = call.client();
  return client.requestWorker(localWorkerHost(client.config()), call.request(), call.reply());
}

bool sendTo(Peer peer, int32_t code, TnPack& record) {
  if (peer == Peer::kNone) return false;
  TnRequestCall call(code, &record, TnRequestCall::Timeout::kConfigured);
  return exchangeWith(peer, call);
}

// Serves call-backs until a post with triggers came or the seconds (when above 0) passed. Both
// are looked at before every connection, so that datagrams which keep coming hold the wait no
// longer than one wait in vain past its limit.
void awaitPost(TnMediator& mediator, int32_t seconds) {
  const int64_t start = TnTime().setNow().value();
  const auto done = [&mediator, seconds, start] {
    return mediator.post().triggers().length() > 0 ||
           (seconds >= 1 && TnTime().setNow().value() - start > seconds);
  };
  while (!done()) static_cast<void>(mediator.serveUntil(kMediatorServeCount, done));
}

}  // namespace

bool sendVariable(TnVariable& variable) {
  ownJobUnlessSet(variable);
  const Peer peer = keeperOf(variable.cls());
  if (peer == Peer::kNone) writeNoticeOut("unidentified type!!!");
  return sendTo(peer, TN_REQUEST_SEND_VARIABLE, variable);
}

bool fetchVariable(TnVariableId& id, TnVariable& out) {
  ownJobUnlessSet(id);
  const Peer peer = keeperOf(id.cls());
  if (peer == Peer::kNone) return false;
  TnRequestCall call(TN_REQUEST_FETCH_VARIABLE, &id, TnRequestCall::Timeout::kConfigured);
  if (!exchangeWith(peer, call)) return false;
  const TnVariable* variable = replyContentAs<TnVariable>(call.reply());
  if (variable == nullptr) return false;
  out = *variable;
  return true;
}

bool sendVariableId(TnVariableId& id) {
  ownJobUnlessSet(id);
  const Peer peer = keeperOf(id.cls()) == Peer::kNone ? Peer::kNone : Peer::kSupervisor;
  return sendTo(peer, TN_REQUEST_SEND_VARIABLE_ID, id);
}

bool sendPostList(TnPostList& posts) {
  return sendTo(Peer::kSupervisor, TN_REQUEST_SEND_POSTS, posts);
}

bool callWithMediator(const TnString& triggers, int32_t seconds) {
  TnMediator mediator;
  mediator.setTimeout(kMediatorIdleMs);
  if (!mediator.addAndOpen(0, 0, TN_TRANSPORT_UDP)) {
    TnString message;
    netLogUnmaskedLine("ERROR: ", mediator.status().message(message), "\n");
    return false;
  }
  TnPost sent;
  if (currentAssignment() != nullptr) sent.setPid(assignmentJobId());
  sent.setPort(mediator.port(0));
  sent.setTriggers(triggers);
  TnPostList posts;
  posts.append(new TnPost(sent));
  TnRequestCall call(TN_REQUEST_SEND_POSTS, &posts, TnRequestCall::Timeout::kConfigured);
  if (!call.exchangeWithSupervisor()) return false;
  // Call-backs are heard only from the supervisor that took the registration, about its post.
  mediator.expectCallsFrom(call.reply().address(), sent);
  awaitPost(mediator, seconds);
  TnMessage done(TN_REQUEST_POST_DONE);
  done.setContent(new TnPost(mediator.post()));
  TnMessage doneReply;
  return call.client().requestSupervisor(done, doneReply);
}

int32_t supervisorTime() {
  syncSupervisorClock(supervisorHost());
  return TnTime().setNow().value();
}

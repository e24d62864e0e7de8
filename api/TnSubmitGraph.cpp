#include "api/TnSubmitGraph.h"

#include "api/TnReplyChecks.h"
#include "api/TnRequestCall.h"
#include "api/TnSubmit.h"

bool submitGraph(TnJobGraph& graph, TnJobGraph& submitted) {
  const TnString searchPath = submissionSearchPath();
  for (int i = 0; i < graph.jobList().count(); ++i) {
    TnJob& job = graph.jobList().at(i)->job();
    applySubmitterIds(job);
    applyJobDefaults(&job, searchPath);
  }

  TnRequestCall call(TN_REQUEST_SUBMIT_GRAPH, &graph, TnRequestCall::Timeout::kConfigured);
  if (!call.exchangeWithSupervisor()) return false;
  TnMessage& reply = call.reply();
  if (reply.tag() == TN_REPLY_ERROR) {
    lastErrorFromReply(reply);
    return false;
  }
  if (reply.content() == nullptr) {
    printReplyLine("ERROR: data returned blank");
    return false;
  }
  const TnJobGraph* returned = replyContentAs<TnJobGraph>(reply);
  if (returned == nullptr) {
    printReplyLineWithType("ERROR: list object returned invalid. - ", reply);
    return false;
  }
  submitted = *returned;
  return true;
}

/*
 * Completes each node's job in place, as submit completes its jobs, then sends the graph in one
 * request and reads the answer with takeErrorAwareRecord.
 */
#include "api/TnSubmitGraph.h"

#include "api/TnReplyChecks.h"
#include "api/TnRequestCall.h"
#include "api/TnSubmit.h"

bool submitGraph(TnJobGraph& graph, TnJobGraph& submitted) {
  const TnString searchPath = submissionSearchPath();
  for (int i = 0; i < graph.jobList().count(); ++i) {
    // A reference, so the defaults land in the graph that is sent.
    TnJob& job = graph.jobList().at(i)->job();
    applySubmitterIds(job);
    applyJobDefaults(&job, searchPath);
  }

  TnRequestCall call(TN_REQUEST_SUBMIT_GRAPH, &graph, TnRequestCall::Timeout::kConfigured);
  if (!call.exchangeWithSupervisor()) return false;
  return takeErrorAwareRecord(call.reply(), submitted, "ERROR: list object returned invalid. - ");
}

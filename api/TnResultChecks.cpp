/*
 * Turns a reply into the caller's result objects. It reads the reply as a result record when the
 * peer's version is at least kResultPeerVersion, and as a bare list otherwise. takeHostResult
 * makes that choice itself, handing the record case to takeHostResultRecord and the bare case to
 * takePlainList.
 */
#include "api/TnResultChecks.h"

#include "api/TnReplyChecks.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"

namespace {

// A peer exactly at kResultPeerVersion already counts as newer.
bool fromNewerPeer(const TnMessage& reply) { return reply.version() >= kResultPeerVersion; }

template <class L>
bool takeOlderList(TnMessage& reply, L& out) {
  if (reply.content() == nullptr) {
    printReplyLine("ERROR: data returned blank");
    return false;
  }
  // A content that is not an L is skipped without a message and still returns true, leaving `out`
  // as it was.
  if (L* list = replyContentAs<L>(reply)) takeEveryElement(*list, out);
  return true;
}

}  // namespace

bool takeCommandResult(TnMessage& reply, TnResult& out, bool workIdsToo) {
  if (fromNewerPeer(reply)) {
    if (reply.content() == nullptr) {
      printReplyLine("ERROR: data returned blank");
      return false;
    }
    TnResult* result = replyContentAs<TnResult>(reply);
    if (result == nullptr) {
      printReplyLineWithType("ERROR: report object returned invalid. - ", reply);
      return false;
    }
    out.takeFrom(*result);
    return true;
  }
  if (reply.contentType() == TnJobIdList::kTypeCode) return takeOlderList(reply, out.jobIdList());
  // The job id list is tested first; work ids are taken only when `workIdsToo` asks for them.
  if (workIdsToo && reply.contentType() == TnWorkIdList::kTypeCode) {
    return takeOlderList(reply, out.workIdList());
  }
  return true;
}

bool takeHostResultRecord(TnMessage& reply, TnHostNameList& out) {
  if (reply.content() == nullptr) return false;
  TnResult* result = replyContentAs<TnResult>(reply);
  if (result == nullptr) {
    printReplyLineWithType("ERROR: result object returned invalid. - ", reply);
    return false;
  }
  takeEveryElement(result->hostnameList(), out);
  return true;
}

bool takeHostResult(TnMessage& reply, TnHostNameList& out) {
  if (reply.content() == nullptr) return false;
  if (!fromNewerPeer(reply)) return takePlainList(reply, out);
  return takeHostResultRecord(reply, out);
}

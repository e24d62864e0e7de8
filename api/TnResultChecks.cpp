#include "api/TnResultChecks.h"

#include "api/TnReplyChecks.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"

namespace {

bool fromResultPeer(const TnMessage& reply) { return reply.version() >= kResultPeerVersion; }

// An older peer's id list of type L, when the reply's content type is L's: every id goes to the
// end of `out`, as a plain list.
template <class L>
bool takeOlderIds(TnMessage& reply, L& out) {
  if (reply.contentType() != L::kTypeCode) return true;
  return takePlainList(reply, out);
}

}  // namespace

bool takeCommandResult(TnMessage& reply, TnResult& out, bool workIds) {
  if (!fromResultPeer(reply)) {
    if (!takeOlderIds(reply, out.jobIdList())) return false;
    return !workIds || takeOlderIds(reply, out.workIdList());
  }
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
  if (fromResultPeer(reply)) return takeHostResultRecord(reply, out);
  if (reply.content() == nullptr) return false;
  return takePlainList(reply, out);
}

/*
 * Acts as the test local worker: a test supervisor whose "serve" answer comes from a fixed
 * assignment. Job information returns a copy of the assignment. Work requests hand out the
 * agenda's items in order, counted by handedOut_, and work reports update the matching agenda
 * items. Every answer has tag 1.
 */
#include "support/worker/TnTestWorker.h"

#include <utility>

#include "model/job/TnStatus.h"
#include "model/job/TnWork.h"

namespace {

constexpr int32_t kJobInfo = 100;
constexpr int32_t kReportJob = 206;
constexpr int32_t kRequestWork = 600;
constexpr int32_t kReportWork = 602;

}  // namespace

TnTestWorker::TnTestWorker(SupervisorScript script, std::string journalPath, int holdMs,
                           TnAssignment assignment)
    : TnTestSupervisor(std::move(script), std::move(journalPath), holdMs),
      assignment_(std::move(assignment)) {}

void TnTestWorker::answerOwn(TnMessage& request, TnConnection& connection) {
  TnMessage answer(1);
  switch (request.tag()) {
    case kJobInfo:
      answer.setContent(new TnAssignment(assignment_));
      break;
    case kRequestWork:
      answerWorkRequest(answer);
      break;
    case kReportWork:
      takeWorkReport(request);
      break;
    // A job report gets a tag-1 answer with no content.
    case kReportJob:
    default:
      break;
  }
  static_cast<void>(reply(answer, connection));
}

void TnTestWorker::answerWorkRequest(TnMessage& answer) {
  const TnWorkList& agenda = assignment_.job().agenda();
  auto* item = new TnWork();
  // Once every item has been handed out, each further request gets an empty item marked complete.
  // With an agenda of two, the third request gets the complete item.
  if (handedOut_ < agenda.count()) {
    *item = *agenda.at(handedOut_++);
    item->setStatus(TnStatus(TN_STATUS_RUNNING));
  } else {
    item->setStatus(TnStatus(TN_STATUS_COMPLETE));
  }
  // Every item, including the closing one, carries the assignment's job id and subjob id.
  item->setPid(assignment_.job().id());
  item->setSubId(assignment_.subjob().id());
  answer.setContent(item);
}

void TnTestWorker::takeWorkReport(const TnMessage& request) {
  const auto* reported = dynamic_cast<const TnWork*>(request.content());
  if (reported == nullptr) return;
  TnWorkList& agenda = assignment_.job().agenda();
  // Items match by name, and every item with that name takes the reported status and sequence.
  for (int i = 0; i < agenda.count(); ++i) {
    TnWork& item = *agenda.at(i);
    if (item.name() != reported->name()) continue;
    item.setStatus(reported->status());
    item.setSeq(reported->seq());
  }
}

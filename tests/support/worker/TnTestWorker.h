// A stand-in for the local worker that runs a job, for the job-side tests and the demo: the test
// supervisor (its script, journal and answers) with answers of its own to the job side's
// requests. It holds one assignment and
//   100  answers with a copy of the assignment (tag 1);
//   600  hands out the job's agenda one item at a time (tag 1): a copy of the next item with
//        status running, the job's id as pid and the subjob's id as sub_id, and once every item
//        is out an item with status complete (the job is done);
//   602  takes the reported status and sequence number into the agenda item of the same name
//        (tag 1);
//   206  confirms the job report (tag 1);
// and answers anything else with tag 1. The worker serves the supervisor's secondary port too,
// so that one process stands for both peers of a job. A script rule for a code replaces these
// answers ("206 reply 203" orders a shutdown, "600 reply 4" reports a general problem); the
// action "serve" gives the worker's own answer again.
#pragma once

#include <string>

#include "model/job/TnAssignment.h"
#include "support/supervisor/TnTestSupervisor.h"

class TnTestWorker : public TnTestSupervisor {
 public:
  TnTestWorker(SupervisorScript script, std::string journalPath, int holdMs,
               TnAssignment assignment);

 protected:
  void answerOwn(TnMessage& request, TnConnection& connection) override;

 private:
  void answerWorkRequest(TnMessage& answer);
  void takeWorkReport(const TnMessage& request);

  TnAssignment assignment_;
  int handedOut_ = 0;
};

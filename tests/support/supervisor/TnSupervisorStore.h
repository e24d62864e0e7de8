// The test supervisor's memory of jobs, for the demo and the tests that need a supervisor which
// remembers: a submitted job is kept with the next id, the pending status, this process's clock
// as its submission time, and the envelope's user and domain where it names none; job
// information is answered from the kept jobs; job commands and modify commands change the jobs
// they select (by job ids, or by filters when they name none) and answer with a result record
// of their ids. Only what the process was sent lives here; it is gone when the process ends.
#pragma once

#include <cstdint>

#include "core/TnMessage.h"
#include "model/job/TnCommand.h"
#include "model/job/TnJob.h"
#include "model/job/TnQuery.h"

class TnSupervisorStore {
 public:
  // Fills the answer to a request whose code the store serves (submission, job information, job
  // commands, modify) and gives true; false for any other code, or a request without the record
  // it needs.
  [[nodiscard]] bool answer(const TnMessage& request, TnMessage& answer);

 private:
  void submit(const TnMessage& request, const TnJobList& jobs, TnMessage& answer);
  void jobInfo(const TnQuery& query, TnMessage& answer) const;
  void command(int32_t code, const TnCommand& command, TnMessage& answer);

  TnJobList jobs_;
  int32_t nextId_ = 1;
};

#include "maxscript/TnJobSidePrimitives.h"

#include <memory>

#include "api/TnJobSide.h"
#include "api/TnJobSideNotice.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnPrimitiveSupport.h"
#include "maxscript/TnWorkValues.h"
#include "model/job/TnStatus.h"
#include "model/job/TnWork.h"
#include "platform/PlatformExit.h"

namespace {

// The bytes that brought the current assignment, to which the values made of its job are held.
int64_t& assignmentArrival() {
  static int64_t bytes = 0;
  return bytes;
}

// The first argument when there is one of the kind, else none.
const Value* firstString(Value** args, int count) {
  return count > 0 && isString(args[0]) ? args[0] : nullptr;
}

}  // namespace

Value* tnGetAssign(Value**, int) {
  const TnResultAllowance arrival;
  initAssign();
  assignmentArrival() = arrival.arrived();
  return &undefined;
}

// A pack file is no peer's: its job's values are held to the allowance's fixed part.
Value* tnSetJob(Value** args, int count) {
  const Value* file = firstString(args, count);
  setJob(file != nullptr ? textOf(file) : TnString());
  assignmentArrival() = 0;
  return &undefined;
}

Value* tnJobObj(Value**, int) {
  // With no assignment the runtime has said so; the script gets `undefined`.
  const TnJob* job = jobObj();
  if (job == nullptr) return &undefined;
  TnResultAllowance allowance(assignmentArrival());
  return allowedResult(jobToHash(*job, allowance), allowance);
}

// The item is the job's once it was handed out, so the script always gets what names it: past the
// allowance, without its data and packages, after a "WARNING: " line that says so and why.
Value* tnFetchWork(Value**, int) {
  TnResultAllowance allowance;
  TnWork work;
  static_cast<void>(requestWork(work));
  Array* whole = workToHash(work, allowance);
  if (!allowance.spent()) return whole;
  TnString warning("WARNING: the work item ");
  warning += work.name();
  warning +=
      " is given without its data and packages: they would take more memory than the answer that "
      "brought them allows.";
  writeNoticeBoth(warning);
  TnResultAllowance identity;
  return workIdentityToHash(work, identity);
}

Value* tnReportWork(Value** args, int count) {
  if (count < 1 || !isArray(args[0])) return &undefined;
  TnValueConversion conversion(args[0]);
  const std::unique_ptr<TnWork> work = hashToWork(args[0], conversion.walk());
  if (conversion.refused()) return valueRefused(conversion);
  static_cast<void>(reportWork(*work));
  return &undefined;
}

Value* tnReportJob(Value** args, int count) {
  const Value* name = firstString(args, count);
  if (name != nullptr) static_cast<void>(reportJob(TnStatus(textOf(name))));
  return &undefined;
}

Value* tnAbortMax(Value**, int) { platformExitProcess(1); }

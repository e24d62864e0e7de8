#include "maxscript/TnJobSidePrimitives.h"

#include <memory>

#include "api/TnJobSide.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnWorkValues.h"
#include "model/job/TnStatus.h"
#include "model/job/TnWork.h"
#include "platform/PlatformExit.h"

namespace {

// The first argument when there is one of the kind, else none.
const Value* firstString(Value** args, int count) {
  return count > 0 && isString(args[0]) ? args[0] : nullptr;
}

}  // namespace

Value* tnGetAssign(Value**, int) {
  initAssign();
  return &undefined;
}

Value* tnSetJob(Value** args, int count) {
  const Value* file = firstString(args, count);
  setJob(file != nullptr ? textOf(file) : TnString());
  return &undefined;
}

Value* tnJobObj(Value**, int) {
  // With no assignment the runtime has said so; the script gets `undefined`.
  const TnJob* job = jobObj();
  if (job == nullptr) return &undefined;
  return jobToHash(*job);
}

Value* tnFetchWork(Value**, int) {
  TnWork work;
  static_cast<void>(requestWork(work));
  return workToHash(work);
}

Value* tnReportWork(Value** args, int count) {
  if (count < 1 || !isArray(args[0])) return &undefined;
  const std::unique_ptr<TnWork> work = hashToWork(args[0]);
  static_cast<void>(reportWork(*work));
  return &undefined;
}

Value* tnReportJob(Value** args, int count) {
  const Value* name = firstString(args, count);
  if (name != nullptr) static_cast<void>(reportJob(TnStatus(textOf(name))));
  return &undefined;
}

Value* tnAbortMax(Value**, int) { platformExitProcess(1); }

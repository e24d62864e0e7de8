#include "maxscript/TnSubmitPrimitives.h"

#include "api/TnJobType.h"
#include "api/TnSubmit.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnPrimitiveSupport.h"

namespace {

// One job for a Hash array; for any other array, one job for each of its elements that is an
// array (a leading "Array" tag is no job). Empty arrays and values of other kinds give none.
void collectJobs(const Value* arg, TnJobList& jobs) {
  const Array* array = asArray(arg);
  if (array == nullptr || array->count() == 0) return;
  if (isString(array->element(0)) && textIs(array->element(0), kHashTag)) {
    jobs.append(hashToJob(array).release());
    return;
  }
  for (int i = 0; i < array->count(); ++i) {
    if (isArray(array->element(i))) jobs.append(hashToJob(array->element(i)).release());
  }
}

}  // namespace

Value* tnSubmit(Value** args, int count) {
  if (count == 0) return &undefined;
  TnJobList jobs;
  for (int i = 0; i < count; ++i) collectJobs(args[i], jobs);
  TnJobList submitted;
  // A failed submission leaves `submitted` empty, which is what the script receives.
  static_cast<void>(submit(jobs, submitted));
  return jobListResult(submitted);
}

Value* tnJobConfig(Value** args, int count) {
  if (count < 3) return &undefined;
  return newString(jobConfig(textOf(args[0]), textOf(args[1]), integerOf(args[2]) != 0));
}

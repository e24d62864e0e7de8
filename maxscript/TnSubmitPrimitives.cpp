#include "maxscript/TnSubmitPrimitives.h"

#include <string>

#include "api/TnJobType.h"
#include "api/TnSubmit.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnPrimitiveSupport.h"

namespace {

// Calls `take` with each value of the argument that is one job: a Hash array itself; of any
// other array, each element that is an array (a leading "Array" tag is no job). Empty arrays and
// values of other kinds hold none.
template <class Take>
void forEachJobValue(const Value* arg, Take take) {
  const Array* array = asArray(arg);
  if (array == nullptr || array->count() == 0) return;
  if (isString(array->element(0)) && textIs(array->element(0), kHashTag)) {
    take(array);
    return;
  }
  for (int i = 0; i < array->count(); ++i) {
    if (isArray(array->element(i))) take(array->element(i));
  }
}

// The jobs the arguments hold, counted without converting any.
int64_t jobCount(Value** args, int count) {
  int64_t jobs = 0;
  for (int i = 0; i < count; ++i) forEachJobValue(args[i], [&jobs](const Value*) { ++jobs; });
  return jobs;
}

// The refusal of more jobs than one submission can carry: a report and `undefined`.
Value* refuseTooManyJobs(int64_t held) {
  const std::string message = "unable to submit " + std::to_string(held) +
                              " jobs at once: one request carries at most " +
                              std::to_string(submissionJobLimit());
  reportFailure(message.c_str());
  return &undefined;
}

}  // namespace

Value* tnSubmit(Value** args, int count) {
  if (count == 0) return &undefined;
  // Counted before any is converted, so that a value far too large costs no job's memory.
  const int64_t held = jobCount(args, count);
  if (held > submissionJobLimit()) return refuseTooManyJobs(held);
  // One budget for the whole call: an array shared by many jobs is walked within it once over.
  TnValueBudget budget(args, count);
  TnJobList jobs;
  for (int i = 0; i < count; ++i) {
    forEachJobValue(args[i], [&](const Value* value) {
      jobs.append(hashToJob(value, budget.walk()).release());
    });
  }
  TnJobList submitted;
  if (!submit(jobs, submitted)) return supervisorFailure();
  return jobListResult(submitted);
}

Value* tnJobConfig(Value** args, int count) {
  if (count < 3) return &undefined;
  return newString(jobConfig(textOf(args[0]), textOf(args[1]), integerOf(args[2]) != 0));
}

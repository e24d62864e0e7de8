#include "maxscript/TnSubmitPrimitives.h"

#include <cstdint>
#include <string>
#include <vector>

#include "api/TnJobType.h"
#include "api/TnSubmit.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnPrimitiveSupport.h"
#include "net/TnNetLog.h"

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

// How many values of the arguments are one job each.
int64_t jobValueCount(Value** args, int count) {
  int64_t found = 0;
  for (int i = 0; i < count; ++i) forEachJobValue(args[i], [&found](const Value*) { ++found; });
  return found;
}

// The values of the arguments that are one job each.
std::vector<const Value*> jobValues(Value** args, int count) {
  std::vector<const Value*> values;
  for (int i = 0; i < count; ++i) {
    forEachJobValue(args[i], [&values](const Value* value) { values.push_back(value); });
  }
  return values;
}

// The refusal of more jobs than one submission can carry: a report and `undefined`.
Value* refuseTooManyJobs(int64_t held) {
  const std::string message = "unable to submit " + std::to_string(held) +
                              " jobs at once: one request carries at most " +
                              std::to_string(submissionJobLimit());
  reportFailure(message.c_str());
  return &undefined;
}

// Converts the values into jobs as one value, so that an array shared by many jobs is converted
// once; what the conversion keeps of shared arrays is gone before the jobs are sent. None when
// every job was made, with `madeBytes` what the conversion charged for the records it made,
// else the primitive's answer to the refusal.
Value* convertJobs(const std::vector<const Value*>& values, TnJobList& jobs, int64_t& madeBytes) {
  TnValueConversion conversion(values.data(), static_cast<int>(values.size()));
  const int64_t held = jobCount(values.data(), static_cast<int>(values.size()), conversion);
  if (conversion.refused()) return valueRefused(conversion);
  if (held > submissionJobLimit()) return refuseTooManyJobs(held);
  for (const Value* value : values) {
    appendOrRefuse(jobs, hashToJob(value, conversion.walk()), conversion.walk());
  }
  madeBytes = conversion.charged();
  return conversion.refused() ? valueRefused(conversion) : nullptr;
}

// The jobs the supervisor took, as the primitive's result: a plain array of their Hash arrays,
// whole while the allowance holds. The jobs are on the farm whatever their values take, so the
// result is never `undefined`: past the allowance each job left is given as #("Hash", "id", N),
// after a "WARNING: " line that says so and why.
Value* submittedJobsResult(const TnJobList& jobs, TnResultAllowance& allowance) {
  TnResultFrame frame;
  Array* result = frame.protectNewArray();
  const int whole = appendWholeJobs(*result, jobs, allowance);
  for (int i = whole; i < jobs.count(); ++i) result->append(jobIdToHash(*jobs.at(i)));
  if (whole < jobs.count()) {
    netLogUnmaskedLine("WARNING: ", jobs.count(), " jobs were submitted; ", jobs.count() - whole,
                       " of them are given by their ids alone: their other fields would take more "
                       "memory than the answer that brought them allows.\n");
  }
  return frame.finish();
}

}  // namespace

Value* tnSubmit(Value** args, int count) {
  if (count == 0) return &undefined;
  // The jobs are counted before any is converted, so that a value far too large costs no job's
  // memory: first those the arguments hold, then their children too.
  const int64_t listed = jobValueCount(args, count);
  if (listed > submissionJobLimit()) return refuseTooManyJobs(listed);
  TnJobList jobs;
  int64_t madeBytes = 0;
  if (Value* refused = convertJobs(jobValues(args, count), jobs, madeBytes)) return refused;
  // The answer echoes the jobs: it may take what the records sent took, besides what its arrival
  // allows. Values no job field reads, and a String however often it is referenced, widen
  // nothing, and the records of one request are bounded by what a request carries.
  TnResultAllowance allowance(0, madeBytes);
  TnJobList submitted;
  if (!submit(jobs, submitted)) return supervisorFailure();
  return submittedJobsResult(submitted, allowance);
}

Value* tnJobConfig(Value** args, int count) {
  if (count < 3) return &undefined;
  return newString(jobConfig(textOf(args[0]), textOf(args[1]), integerOf(args[2]) != 0));
}

// Submission: jobs completed with their defaults and sent to the supervisor, which answers with
// the jobs it accepted (now carrying their ids). Before anything is sent every job, and first
// each of its child jobs, takes the client settings of tn.conf, then the defaults of its job
// type's job.conf, then the type's callbacks, the process environment and the client's drive
// maps; a value the job already holds wins over both. A dump name (TnClientSettings.h) turns
// submission into a dry run that contacts no supervisor and writes the completed jobs to the
// file of that name instead.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "model/job/TnJob.h"

inline constexpr int32_t TN_REQUEST_SUBMIT = 200;

// The bytes one more record adds to a list of them in the binary form, for a default record.
// Every field of a record is written whatever its value, and a default record's values are the
// shortest (empty texts and lists, fixed-width numbers), so every record of the kind that a
// request carries takes at least this many.
template <class List, class Record>
int64_t bytesOfOneListed() {
  static const int64_t bytes = [] {
    List one;
    one.append(new Record());
    List two;
    two.append(new Record());
    two.append(new Record());
    return int64_t{two.toBinary().length()} - one.toBinary().length();
  }();
  return bytes;
}

// The most jobs one submission can carry: more can never fit in the one frame that carries the
// request, so a caller may refuse them before building any.
[[nodiscard]] int64_t submissionJobLimit();

// Completes the jobs in place, sends them as one request and appends the accepted jobs to
// `submitted`. On failure it sets the last-error record and prints nothing itself: the client's
// error when no supervisor answered, else the reply's error, 2052 for an empty answer or 2053
// for an answer that is not a job list.
[[nodiscard]] bool submit(TnJobList& jobs, TnJobList& submitted);

// Completes the job and all its children (the children first) with the defaults. `searchPath`
// fills an empty path. A null job is ignored.
void applyJobDefaults(TnJob* job, const TnString& searchPath);

// The dry run: restarts the dry-run numbering and writes the jobs' text form to the file named
// by the dump name; false, with an "ERROR: " line on standard output, when it cannot be written.
// `submitted` stays as it is.
[[nodiscard]] bool dumpSubmission(const TnJobList& jobs, TnJobList& submitted);
// Gives the job the next number of the dry run as its id; true.
bool numberDryRunJob(TnJob& job);

// The job-type search path of a submission: TNPATH of the process environment, then ':' and the
// template_path of the user's $HOME/.tn.conf when that file exists.
[[nodiscard]] TnString submissionSearchPath();
// The parent and process group that the process environment names (TNJOBID, TNPGRPID), when it
// does: a job submitted from inside a running job becomes its child.
void applySubmitterIds(TnJob& job);

// Readers of the id texts users type to pick subjobs, work items and
// callbacks: job numbers (a range text such as 1-3,7) and, after a separator, what to pick in
// each job. "1-3.0-1" names subjobs 0 and 1 of jobs 1 to 3, "5:frame_9" work item frame_9 of
// job 5, "4^2" callback 2 of job 4. A text whose first separator belongs to another kind of id
// names nothing, and a malformed text appends nothing and reports nothing.
#pragma once

#include "core/TnString.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"

// Jobs "." subjobs: for every job in order, one id per subjob in order, or the job alone (subjob
// -1) when no subjob number follows.
void parseSubjobSpec(const TnString& text, TnJobIdList& out);
// Jobs ":" work name: for every job, the work item of that name, or the job alone (work id -1,
// no name) when the name is empty.
void parseWorkSpec(const TnString& text, TnWorkIdList& out);
// Jobs "^" callbacks: for every job in order, one id per callback in order, or the job alone
// (callback -1) when no callback number follows.
void parseCallbackSpec(const TnString& text, TnCallbackIdList& out);

// The most ids one id text appends; a text that names more appends none, so that a typed
// range cannot exhaust memory.
inline constexpr int32_t kMaxTypedIds = 1'000'000;

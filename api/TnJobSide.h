// The job-side runtime: what a program that runs as a farm job on a worker uses to take its work.
// It fetches its assignment (the job and subjob it is to run) from the local worker, requests
// work items one at a time from the supervisor's secondary port and reports the status of each,
// and at the end reports the job's status to the local worker, which may order the process to
// shut down. A development mode serves the work items of a job stored in a pack file without any
// network traffic, so that a script can be tried outside the farm.
//
// The state is process-wide and unguarded: the current assignment (owned here), the development
// flag and index, and the table of the last sequence number reported for each work item. Every
// notice goes straight to the standard streams (api/TnJobSideNotice.h), never to the log. Each
// exchange uses a client built for it, aimed at the supervisor host setting; waits between tries
// are whole seconds through the sleep seam, and the two exits go through the exit seam.
//
// A script calls initAssign (or setJob) first, then requestWork and reportWork in a loop until
// requestWork hands back an item whose status is complete or pending, and finally reportJob.
#pragma once

#include <cstdint>

#include "api/TnRequestCodes.h"
#include "config/TnClientConfig.h"
#include "core/TnString.h"
#include "model/job/TnAssignment.h"
#include "model/job/TnJob.h"
#include "model/job/TnStatus.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnWork.h"

// Requests of the job side; it also asks for job information (TN_REQUEST_JOB_INFO).
inline constexpr int32_t TN_REQUEST_REPORT_JOB = 206;
inline constexpr int32_t TN_REQUEST_REQUEST_WORK = 600;
inline constexpr int32_t TN_REQUEST_REPORT_WORK = 602;

// Reply tags of the job side: the worker confirms a job report; the peer reports a general
// problem (the request goes again after a wait); the worker orders the job to shut down.
inline constexpr int32_t TN_REPLY_JOB_CONFIRMED = 1;
inline constexpr int32_t TN_REPLY_GENERAL_PROBLEM = 4;
inline constexpr int32_t TN_REPLY_SHUTDOWN = 203;

// Asks the local worker for the assignment of the job and subjob that TNJOBID and TNSUBID name
// (0 when absent), trying up to 1440 times 120 s apart. The assignment the worker answers with
// becomes current; any other answer, or none, leaves no current assignment.
void initAssign();
// The assignment (or none) becomes current and is owned here; a present one sets the development
// flag from its develop field.
void setAssignment(TnAssignment* assignment);
// Development mode: the job of the pack file becomes the current assignment's, every item of its
// agenda pending; an unreadable file leaves an empty agenda.
void setJob(const TnString& packFile);

// The current assignment, or none; valid until the assignment is replaced.
const TnAssignment* currentAssignment();
// With no current assignment each writes "ERROR: couldn't obtain assignment" and gives 0 or none.
int32_t assignmentJobId();
int32_t assignmentSubId();
TnSubjob* assignmentSubjob();
TnJob* jobObj();

// The next work item into `work`. An item with status complete (the job is done, or the request
// failed) or pending (the job should exit) ends the caller's loop; any other item has been echoed
// to the supervisor with its sequence number raised by 3. False, with status complete, when no
// usable item came.
bool requestWork(TnWork& work);
// Reports the item's status to the supervisor, filling in a missing pid and sub_id from the
// assignment, the sequence number (the last one reported plus 3) and the local host.
bool reportWork(TnWork& work);
// Reports the job's final status to the local worker: sendJobReport of a subjob with the status.
bool reportJob(const TnStatus& status);
// Reports the subjob to the local worker, up to 64 tries with waits doubling from a random 1 to
// 5 s. Ends the process with status 1 when the worker orders a shutdown or never confirms.
bool sendJobReport(const TnSubjob& report);

// The local worker's host: the configured worker_address, else this host ("127.0.0.1").
[[nodiscard]] TnString localWorkerHost(const TnClientConfig& config);

// The last sequence number reported for the work-id text, 0 for none.
int32_t reportedWorkSequence(const TnString& workId);
// Back to a new process's state: no assignment, not in development mode, no sequence numbers.
// For tests.
void resetJobSideForTest();

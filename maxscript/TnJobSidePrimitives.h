// The primitives a job's script calls when the host runs as a farm job on a worker: they load the
// assignment (from the local worker, or from a pack file in development mode), hand out the
// assignment's job, take work items one at a time and report them, report the job's status, and
// end the host process. They only convert between the host's values and records; every retry,
// wait, notice and exit of the protocol is the job-side runtime's (api/TnJobSide.h).
#pragma once

#include "platform/scripthost/ScriptValue.h"

// Asks the local worker for the assignment; arguments are ignored. Returns `undefined`.
Value* tnGetAssign(Value** args, int count);
// Development mode from the pack file that a first String argument names (else the empty name).
// Returns `undefined`.
Value* tnSetJob(Value** args, int count);
// The assignment's job as a Hash array, or `undefined` when there is no assignment.
Value* tnJobObj(Value** args, int count);
// The next work item as a Hash array; its "status" is "complete" when the job is done or the
// request failed, "pending" when the job should exit. Arguments are ignored.
Value* tnFetchWork(Value** args, int count);
// Reports the work item of a first Array argument; anything else reports nothing. The script's
// array is left as it was. Returns `undefined`.
Value* tnReportWork(Value** args, int count);
// Reports the job's status named by a first String argument (exactly; an unknown name reports
// the status none); anything else reports nothing. Returns `undefined`, unless the worker ends
// the process.
Value* tnReportJob(Value** args, int count);
// Ends the host process at once with exit status 1, whatever it is given; does not return.
[[noreturn]] Value* tnAbortMax(Value** args, int count);

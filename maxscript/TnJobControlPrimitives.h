// The job-control primitives: eleven job commands (remove, retire, kill, interrupt, preempt,
// block, unblock, suspend, resume, requeue, retry) and modify. Each takes the jobs it acts on as
// job-selection arguments, sends its command without the supervisor's restrictions and returns
// the ids the supervisor reports as affected, as a plain array of Strings ("12", "12.3");
// `undefined` after a report when the selection or the request fails.
#pragma once

#include "platform/scripthost/ScriptValue.h"

Value* tnRemove(Value** args, int count);
Value* tnRetire(Value** args, int count);
Value* tnKill(Value** args, int count);
Value* tnInterrupt(Value** args, int count);
Value* tnPreempt(Value** args, int count);
Value* tnBlock(Value** args, int count);
Value* tnUnblock(Value** args, int count);
Value* tnSuspend(Value** args, int count);
Value* tnResume(Value** args, int count);
Value* tnRequeue(Value** args, int count);
Value* tnRetry(Value** args, int count);
// The first argument is a Hash array of the new job values, the rest select the jobs. Returns
// `undefined`, sending nothing, without arguments, with a first argument that is not an array,
// or with a Hash array that names no job field.
Value* tnModify(Value** args, int count);

// The primitives that hand jobs to the supervisor or read the job types: submission of Hash
// arrays (one job each) and of arrays of them, and a value of a job type's configuration.
#pragma once

#include "platform/scripthost/ScriptValue.h"

// Submits the jobs of the arguments, completed with their defaults, and returns the jobs the
// supervisor accepted as a plain array of Hash arrays; `undefined` without arguments, and after
// the report "couldn't obtain data from supervisor." when the submission failed. Arguments that
// are not arrays, and empty arrays, are skipped. More jobs than one request can carry, children
// at every depth counted, are refused with a report and `undefined` before any is converted, and
// nothing is sent; so is a value that the conversion refuses (TnValueConversion.h). The
// arguments are converted as one value, and the answer is held to its allowance
// (TnResultAllowance.h).
Value* tnSubmit(Value** args, int count);
// The String of a key of a job type's configuration, from the type's name, the key and a path
// flag (not 0 for a path made absolute against the type's folder); `undefined` with fewer than
// three arguments.
Value* tnJobConfig(Value** args, int count);

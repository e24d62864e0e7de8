// The job information primitive: the supervisor's jobs selected by job ids and by options for the
// user (-user NAME, -user all) and the status (-running, -complete, -pending, -none), with -long
// asking for their subjobs too, as a plain array of job Hash arrays.
#pragma once

#include "platform/scripthost/ScriptValue.h"

// The selected jobs, the current user's when no -user is given (an empty array when there are
// none); `undefined` after the report "couldn't obtain data from supervisor." when the request
// failed, and after "Unable to parse args." when the options cannot be parsed. -help and -version
// are refused like any other parse error: they never end the host process.
Value* tnJobInfo(Value** args, int count);

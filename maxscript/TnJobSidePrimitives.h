// The primitives a job's script calls when the host runs as a farm job on a worker.
#pragma once

#include "platform/scripthost/ScriptValue.h"

// Ends the host process at once with exit status 1, whatever it is given; does not return.
[[noreturn]] Value* tnAbortMax(Value** args, int count);

// The jobs a job command or a modify acts on, read from a primitive's arguments in the style of a
// command line: options that filter by job fields (-running, -user alice,bob, -priority >50, ...),
// then job ids. A first job id 0 selects by the filters alone.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "model/job/TnCommand.h"
#include "platform/scripthost/ScriptValue.h"

// Appends the job ids and filters that the arguments select to the command. False after reporting
// the option parser's message or "you must specify at least one jobid"; the command may then be
// partly filled. -help and -version are refused like any other parse error: they never end the
// host process.
[[nodiscard]] bool parseJobSelection(Value** args, int count, TnCommand& command);

// A job id and subjob id from a text: the leading digits are the job id (0 without any); when a
// "." follows them, the digits after it are the subjob id (0 without any), otherwise it is -1.
// The rest is ignored. A run of digits past the 32-bit range holds at its largest value.
void parseJobIdText(const TnString& text, int32_t& jobId, int32_t& subId);

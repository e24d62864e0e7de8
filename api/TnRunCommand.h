// Running a command line for a job: the line goes to the system's shell ("/bin/sh -c"), which
// runs it in the caller's environment and folder, on the caller's standard streams; the call
// waits for it to end. Running what the job names is the job's purpose: the line is passed on
// as it is, less its line feeds.
#pragma once

#include <cstdint>

#include "core/TnString.h"

// Writes "COMMAND: " and the line the shell is given, runs it and waits without limit. Returns
// TN_STATUS_COMPLETE (16) when it exits with 0, else TN_STATUS_FAILED (32), after an "INFO: "
// or "ERROR: " line on standard output. Nothing ends the calling process.
[[nodiscard]] int32_t runCommand(const TnString& command);

// The command as the shell is given it: every line feed removed, carriage returns kept.
[[nodiscard]] TnString commandWithoutLineFeeds(const TnString& command);

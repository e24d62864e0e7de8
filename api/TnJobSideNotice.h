// The lines the job side writes straight to the standard streams, never through the logger, so
// that a worker that runs the job collects them with the job's own output. Each line ends with a
// line break.
#pragma once

#include "core/TnString.h"

// The line to standard output.
void writeNoticeOut(const TnString& line);
// The line to standard output, then the same line to standard error.
void writeNoticeBoth(const TnString& line);
// Flushes every output stream of the process.
void flushOutputStreams();

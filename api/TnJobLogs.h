// A job's logs: its standard output (104), standard error (105) and status log (110), which the
// supervisor keeps as files in its job database. When the client can see that database itself
// (a job's folder lies under the client log path), the files are read directly and nothing is
// sent. Otherwise the status log is asked for once, and the output and error logs in chunks of
// kLogChunkBytes from a position that advances until the supervisor has no more to send; the
// chunks of each job and subjob are appended to one log record of the caller's list.
//
// The command selects the jobs; its filters "pos" (the byte offset to start from) and "len" (the
// bytes wanted) steer the fetch. A command with a "len" filter is sent once as it stands; a
// chunked fetch adds both filters to the caller's command and leaves them there, so that a
// second call with the same command is sent once.
//
// Read from the database, a log file that is there but cannot be read fails the call with
// "ERROR: unable to read log file " and its path, whether a job id or a work id asks for it; a
// log longer than one text holds comes back up to that limit, with the note of a truncated log
// after it.
//
// None of these touches the last-error record; lines go to standard output.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "model/job/TnCommand.h"
#include "model/job/TnLog.h"

inline constexpr int32_t TN_REQUEST_JOB_STDOUT = 104;
inline constexpr int32_t TN_REQUEST_JOB_STDERR = 105;
inline constexpr int32_t TN_REQUEST_JOB_STATUS_LOG = 110;

// The bytes asked for per job and pass of a chunked fetch.
inline constexpr int32_t kLogChunkBytes = 1024000;
// The most passes of one chunked fetch: enough for logs up to the 2 GiB a position can reach in
// full chunks. A supervisor that still sends data after that many passes (or past that position)
// ends the fetch with false and "ERROR: log fetch stopped after " the passes " passes".
inline constexpr int32_t kMaxLogPasses = 2100;

[[nodiscard]] bool jobStatusLog(TnCommand& command, TnLogList& logs);
[[nodiscard]] bool jobStdout(TnCommand& command, TnLogList& logs);
[[nodiscard]] bool jobStderr(TnCommand& command, TnLogList& logs);

// A job's output or error file under worker_logpath, read from the byte offset (a negative one
// counts as 0) to the end of the file or the first NUL byte, into `text` (emptied first). Returns
// the offset a later call continues from, or -1 when the file cannot be opened (also when no
// worker_logpath is set, and when a link stands anywhere below worker_logpath on the way).
[[nodiscard]] int32_t readLocalStdoutFrom(int32_t jobId, int32_t subId, int32_t offset,
                                          TnString& text);
[[nodiscard]] int32_t readLocalStderrFrom(int32_t jobId, int32_t subId, int32_t offset,
                                          TnString& text);
// The same for a file of any path: what the two readers do once they have the path.
[[nodiscard]] int32_t readLocalLogFrom(const TnString& path, int32_t offset, TnString& text);

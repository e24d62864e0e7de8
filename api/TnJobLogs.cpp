#include "api/TnJobLogs.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "api/TnReplyChecks.h"
#include "api/TnRequestCall.h"
#include "config/TnClientConfig.h"
#include "core/TnFiles.h"
#include "core/TnMessage.h"
#include "model/job/TnFileDatabase.h"
#include "platform/PlatformFiles.h"

namespace {

using Timeout = TnRequestCall::Timeout;

// Whether the logs were read from the client's own view of the supervisor's database.
enum class LocalRead { kNotThere, kRead, kFailed };

// The logs from the client's own view of the supervisor's database, when any of the command's
// jobs has its folder there. An empty log path names no database. A log file that is there but
// cannot be read fails the call, with "ERROR: unable to read log file " and its path.
LocalRead readFromDatabase(TnRequestCall& call, const TnCommand& command, int32_t kind,
                           TnLogList& logs) {
  const TnString& root = call.client().logPath();
  if (root.length() == 0 || !anyJobFolderExists(root, command)) return LocalRead::kNotThere;
  TnString unread;
  if (logs.appendFromCommand(root, command, kind, &unread)) return LocalRead::kRead;
  TnString line("ERROR: unable to read log file ");
  line += unread;
  printReplyLine(line.cStr());
  return LocalRead::kFailed;
}

// The filters that steer a fetch: whether a "len" filter makes it explicit, and the first value
// of the last "pos" filter, the position field.
struct FetchFilters {
  bool explicitLength = false;
  TnField* position = nullptr;
};

FetchFilters scanFilters(TnCommand& command) {
  FetchFilters found;
  TnFilterList& filters = command.filterList();
  for (int i = 0; i < filters.count(); ++i) {
    TnFilter* filter = filters.at(i);
    if (filter == nullptr) continue;
    if (filter->name() == TnString("len")) {
      found.explicitLength = true;
    } else if (filter->name() == TnString("pos")) {
      found.position = filter->fields().count() > 0 ? filter->fields().at(0) : nullptr;
    }
  }
  return found;
}

// The position field of a chunked fetch: the command's own, or a new "pos" filter of 0.
TnField& positionField(TnCommand& command, TnField* own) {
  if (own != nullptr) return *own;
  auto* filter = new TnFilter(TnString("pos"), TnString("0"));
  command.filterList().append(filter);
  return *filter->fields().at(0);
}

// The first record of the list with the job and subjob of `log`.
TnLog* sameLog(TnLogList& logs, const TnLog& log) {
  for (int i = 0; i < logs.count(); ++i) {
    TnLog* own = logs.at(i);
    if (own != nullptr && own->jobId() == log.jobId() && own->subId() == log.subId()) return own;
  }
  return nullptr;
}

// One pass of a chunked fetch: the reply's logs appended to the caller's by job and subjob. The
// greatest data length among them; 0 when none had data, -1 when the pass failed.
int32_t fetchPass(TnClient& client, int32_t code, TnCommand& command, TnLogList& logs) {
  TnMessage request(code);
  request.setContent(&command);
  TnMessage reply;
  const bool exchanged = client.requestSupervisor(request, reply);
  request.setContent(nullptr);
  if (!exchanged) return -1;
  if (reply.content() == nullptr) {
    printReplyLine("ERROR: data returned blank");
    return -1;
  }
  const TnLogList* chunk = replyContentAs<TnLogList>(reply);
  if (chunk == nullptr) {
    printReplyLineWithType("ERROR: list object returned invalid. - ", reply);
    return -1;
  }
  int32_t greatest = 0;
  for (int i = 0; i < chunk->count(); ++i) {
    const TnLog* log = chunk->at(i);
    if (log == nullptr) continue;
    if (TnLog* own = sameLog(logs, *log)) {
      own->appendData(log->data());
    } else {
      logs.append(new TnLog(*log));
    }
    if (log->data().length() > greatest) greatest = log->data().length();
  }
  return greatest;
}

bool stopFetch(int32_t passes) {
  TnString line("ERROR: log fetch stopped after ");
  line.appendInt(passes);
  line += " passes";
  printReplyLine(line.cStr());
  return false;
}

bool fetchInChunks(TnClient& client, int32_t code, TnCommand& command, TnField* own,
                   TnLogList& logs) {
  TnField& positionText = positionField(command, own);
  int64_t position = positionText.name().toInt();
  command.filterList().append(new TnFilter(TnString("len"), TnString(kLogChunkBytes)));
  for (int32_t pass = 0; pass < kMaxLogPasses; ++pass) {
    const int32_t greatest = fetchPass(client, code, command, logs);
    if (greatest < 0) return false;
    if (greatest == 0) return true;
    position += greatest;
    if (position > INT32_MAX) return stopFetch(pass + 1);
    positionText.setFromText(TnString(static_cast<int>(position)));
  }
  return stopFetch(kMaxLogPasses);
}

bool fetchLogs(int32_t code, int32_t kind, TnCommand& command, TnLogList& logs) {
  TnRequestCall call(code, nullptr, Timeout::kConfigured);
  const LocalRead local = readFromDatabase(call, command, kind, logs);
  if (local != LocalRead::kNotThere) return local == LocalRead::kRead;
  const FetchFilters filters = scanFilters(command);
  if (!filters.explicitLength) {
    return fetchInChunks(call.client(), code, command, filters.position, logs);
  }
  call.request().setContent(&command);
  if (!call.exchangeWithSupervisor()) return false;
  return takePlainList(call.reply(), logs);
}

// What the local readers do once the file is open.
int32_t readLogFrom(PlatformFile& file, int32_t offset, TnString& text) {
  text = TnString();
  if (!file.isOpen()) return -1;
  const int32_t start = offset < 0 ? 0 : offset;
  if (!file.seek(start)) return -1;
  const int64_t room = int64_t{INT32_MAX} - start;
  char block[65536];
  while (text.length() < room) {
    const int64_t wanted = std::min<int64_t>(sizeof block, room - text.length());
    const int64_t got = file.read(block, wanted);
    if (got <= 0) break;
    const auto* end = static_cast<const char*>(std::memchr(block, 0, static_cast<size_t>(got)));
    const int64_t kept = end != nullptr ? end - block : got;
    text.append(block, static_cast<int32_t>(kept));
    if (end != nullptr) break;
  }
  return start + text.length();
}

// The database is shared by the farm's users: nothing below its root is read through a link.
int32_t readLocal(int32_t jobId, int32_t subId, int32_t offset, int32_t kind, TnString& text) {
  text = TnString();
  const TnClientConfig config;
  const TnString& root = config.workerLogpath();
  if (root.length() == 0) return -1;
  PlatformFile file =
      openTreeFile(root, databaseFilePath(root, jobId, subId, kind), PlatformFile::Mode::kRead);
  return readLogFrom(file, offset, text);
}

}  // namespace

bool jobStatusLog(TnCommand& command, TnLogList& logs) {
  TnRequestCall call(TN_REQUEST_JOB_STATUS_LOG, &command, Timeout::kConfigured);
  const LocalRead local = readFromDatabase(call, command, TN_DB_FILE_STS, logs);
  if (local != LocalRead::kNotThere) return local == LocalRead::kRead;
  if (!call.exchangeWithSupervisor()) return false;
  return takePlainList(call.reply(), logs);
}

bool jobStdout(TnCommand& command, TnLogList& logs) {
  return fetchLogs(TN_REQUEST_JOB_STDOUT, TN_DB_FILE_OUT, command, logs);
}

bool jobStderr(TnCommand& command, TnLogList& logs) {
  return fetchLogs(TN_REQUEST_JOB_STDERR, TN_DB_FILE_ERR, command, logs);
}

int32_t readLocalLogFrom(const TnString& path, int32_t offset, TnString& text) {
  PlatformFile file(path.cStr(), PlatformFile::Mode::kRead);
  return readLogFrom(file, offset, text);
}

int32_t readLocalStdoutFrom(int32_t jobId, int32_t subId, int32_t offset, TnString& text) {
  return readLocal(jobId, subId, offset, TN_DB_FILE_OUT, text);
}

int32_t readLocalStderrFrom(int32_t jobId, int32_t subId, int32_t offset, TnString& text) {
  return readLocal(jobId, subId, offset, TN_DB_FILE_ERR, text);
}

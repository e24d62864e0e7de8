#include "model/job/TnLog.h"

#include <algorithm>
#include <limits>

#include "core/TnDirectory.h"
#include "core/TnErr.h"
#include "core/TnErrorTable.h"
#include "core/TnFiles.h"
#include "core/TnRegex.h"
#include "core/TnStringList.h"
#include "model/job/TnCommand.h"
#include "model/job/TnFileDatabase.h"
#include "model/job/TnFileLines.h"
#include "platform/PlatformFiles.h"

namespace {

// The line a job writes when it takes a work item; its group is the work's name.
constexpr const char* kWorkLinePattern = "got work:\\s*\\d+:(.+)\\s+-";
constexpr const char* kWorkLineMark = "got work:";

// Whether the line is a work line, and the work's name when it is. Only lines holding the
// pattern's fixed start are handed to the expression.
bool workLineName(TnRegex& pattern, const TnString& line, TnString& name) {
  if (!line.contains(TnString(kWorkLineMark))) return false;
  TnStringList groups;
  if (!pattern.matchGroups(line, groups) || groups.count() == 0) return false;
  name = *groups.at(0);
  return true;
}

// The leading decimal digits from `at` on, which move it past them; false when there are none
// or when their value does not fit 32 bits.
bool readDigits(const TnString& text, int32_t& at, int32_t& value) {
  const int32_t start = at;
  int64_t sum = 0;
  while (at < text.length() && text.charAt(at) >= '0' && text.charAt(at) <= '9') {
    sum = sum * 10 + (text.charAt(at) - '0');
    if (sum > std::numeric_limits<int32_t>::max()) return false;
    ++at;
  }
  value = static_cast<int32_t>(sum);
  return at > start;
}

// The range a command's filters ask for.
struct Range {
  int32_t pos = 0;
  int32_t len = -1;
};

Range commandRange(const TnCommand& command) {
  Range range;
  const TnFilterList& filters = command.filterList();
  for (int i = 0; i < filters.count(); ++i) {
    const TnFilter& filter = *filters.at(i);
    if (filter.fields().count() == 0) continue;
    const int32_t value = filter.fields().at(0)->name().toInt();
    if (filter.name() == TnString("pos")) range.pos = value;
    if (filter.name() == TnString("len")) range.len = value;
  }
  return range;
}

// The room kept for the note of a truncated log behind the bytes read: the note's text with
// the byte count and its two line ends.
constexpr int64_t kTruncationNoteRoom = 256;

// Whether the file holds a byte at the position.
bool bytesAt(PlatformFile& file, int64_t position) {
  char byte;
  return file.seek(position) && file.read(&byte, 1) > 0;
}

// Appends a line end, the note and a line end to the log's data.
void appendNote(TnLog& log, const TnString& note) {
  TnString tail("\n");
  tail += note;
  tail.appendChar('\n');
  log.appendData(tail);
}

// True when the log was read (`read` not negative) or its file is missing; otherwise the file is
// there but could not be read, and its path goes to `unread` when given.
bool readOrMissing(int32_t read, const TnString& path, TnString* unread) {
  if (read >= 0 || !fileExists(path)) return true;
  if (unread != nullptr) *unread = path;
  return false;
}

// The slice of the job's subjob file (a negative subjob counts as 0) as a new log of the list;
// false as readOrMissing gives it.
bool appendSlice(TnLogList& list, const TnString& root, const TnJobId& job, int32_t kind,
                 Range range, TnString* unread) {
  auto* log = new TnLog();
  log->setJobId(job.id()).setSubId(std::max(job.subId(), 0)).setCls(kind);
  list.append(log);
  const TnString path = databaseFilePath(root, job.id(), log->subId(), kind);
  return readOrMissing(log->readTreeFile(root, path, range.pos, range.len), path, unread);
}

// The work's lines as a new log of the list, with len as the line limit and at most `byteLimit`
// bytes when that is positive; false as readOrMissing gives it.
bool appendWork(TnLogList& list, const TnString& root, const TnWorkId& work, int32_t kind,
                Range range, int32_t byteLimit, TnString* unread) {
  auto* log = new TnLog();
  list.append(log);
  const int32_t read =
      log->readWork(root, work.id(), work.name(), kind, range.pos, range.len, byteLimit);
  return readOrMissing(read, databaseFilePath(root, work.id(), log->subId(), kind), unread);
}

// Appends the logs of the command's named work ids, then of its job ids; a work log stops at
// `byteLimit` bytes when that is positive. False when a file that is there could not be read;
// the first such path goes to `unread`.
bool appendCommandLogs(TnLogList& list, const TnString& root, const TnCommand& command,
                       int32_t kind, Range range, int32_t byteLimit, TnString* unread) {
  bool read = true;
  const TnWorkIdList& works = command.workIdList();
  for (int i = 0; i < works.count(); ++i) {
    const TnWorkId& work = *works.at(i);
    if (work.name().length() == 0) continue;
    read = appendWork(list, root, work, kind, range, byteLimit, read ? unread : nullptr) && read;
  }
  const TnJobIdList& jobs = command.jobIdList();
  for (int i = 0; i < jobs.count(); ++i) {
    read = appendSlice(list, root, *jobs.at(i), kind, range, read ? unread : nullptr) && read;
  }
  return read;
}

}  // namespace

TnLog::TnLog(const TnString& path) { readFile(path, 0, 0); }

TnLog::TnLog(const TnString& root, int32_t jobId, int32_t subId, int32_t kind, int32_t pos,
             int32_t len)
    : jobId_(jobId), subId_(std::max(subId, 0)), cls_(kind) {
  readTreeFile(root, databaseFilePath(root, jobId, subId_, kind), pos, len);
}

int32_t TnLog::readFile(const TnString& path, int32_t offset, int32_t len) {
  PlatformFile file(fileExists(path) ? systemPath(path) : nullptr, PlatformFile::Mode::kRead);
  return readOpened(file, offset, len);
}

int32_t TnLog::readTreeFile(const TnString& root, const TnString& path, int32_t offset,
                            int32_t len) {
  PlatformFile file = openTreeFile(root, path, PlatformFile::Mode::kRead);
  return readOpened(file, offset, len);
}

int32_t TnLog::readOpened(PlatformFile& file, int32_t offset, int32_t len) {
  pos_ = offset;
  if (len > 0) return readOpenFileRange(file, offset, len, data_);
  const int64_t room =
      std::min(int64_t{INT32_MAX} - offset, kMaxFileBytes - kTruncationNoteRoom - data_.length());
  if (room <= 0) return file.isOpen() ? offset : -1;
  reserveForRest(file, offset, room);
  const int32_t before = data_.length();
  const int32_t reached = readOpenFileRange(file, offset, static_cast<int32_t>(room), data_);
  // Only a read that stopped at its limit with bytes after it was cut: a file that grew after
  // the read reached its end was read whole.
  if (reached >= 0 && data_.length() - before == room && bytesAt(file, reached)) {
    TnErr truncated(TN_ERR_LOG_TRUNCATED);
    truncated.setValue(TnString("SIZE"), TnString(reached - offset));
    TnString note;
    appendNote(*this, truncated.message(note));
  }
  return reached;
}

// The data gets its room once, for the file's rest as its size tells it now (at most `room`)
// and the note, rather than growing as the bytes come: a log of a gigabyte is held once, not
// again in the larger buffer each growth makes.
void TnLog::reserveForRest(const PlatformFile& file, int32_t offset, int64_t room) {
  PlatformFileStatus status;
  if (!file.status(status) || status.size <= offset) return;
  const int64_t rest = std::min(status.size - offset, room);
  data_.reserve(static_cast<int32_t>(data_.length() + rest + kTruncationNoteRoom));
}

int32_t TnLog::readWorkLines(const TnString& path, const TnString& workName, int32_t pos,
                             int32_t lineLimit, int32_t byteLimit) {
  TnFileLines lines(path);
  return takeWorkLines(lines, workName, pos, lineLimit, byteLimit);
}

int32_t TnLog::readWork(const TnString& root, int32_t jobId, const TnString& workName, int32_t kind,
                        int32_t pos, int32_t lineLimit, int32_t byteLimit) {
  jobId_ = jobId;
  cls_ = kind;
  workName_ = workName;
  subId_ = mapFileLookup(root, jobId, workName);
  TnFileLines lines(root, databaseFilePath(root, jobId, subId_, kind));
  return takeWorkLines(lines, workName, pos, lineLimit, byteLimit);
}

int32_t TnLog::takeWorkLines(TnFileLines& lines, const TnString& workName, int32_t pos,
                             int32_t lineLimit, int32_t byteLimit) {
  TnRegex pattern{TnString(kWorkLinePattern)};
  bool taking = false;
  int32_t taken = 0;
  int32_t room = byteLimit > 0 ? byteLimit : std::numeric_limits<int32_t>::max();
  TnString line;
  TnString name;
  while (room > 0 && lines.next(line)) {
    if (workLineName(pattern, line, name)) taking = name == workName;
    if (!taking) continue;
    const int32_t length = std::min(line.length(), room);
    data_.append(line.cStr(), length);
    room -= length;
    if (lineLimit > 0 && ++taken >= lineLimit) break;
  }
  pos_ = pos;
  return lines.unreadable() ? -1 : data_.length();
}

TnString TnLog::toText() const {
  TnString text(workId_);
  for (int32_t id : {jobId_, subId_}) {
    text.appendChar(':');
    text.appendInt(id);
  }
  text.appendChar(':');
  text += workName_;
  return text;
}

bool logFileSubjob(const TnString& name, int32_t jobId, const TnString& extension, int32_t& subId) {
  int32_t at = 0;
  int32_t id = 0;
  if (!readDigits(name, at, id) || id != jobId) return false;
  ++at;
  int32_t sub = 0;
  if (!readDigits(name, at, sub)) return false;
  ++at;
  if (at >= name.length() || TnString(name.cStr() + at, name.length() - at) != extension) {
    return false;
  }
  subId = sub;
  return true;
}

bool TnLogList::appendFromCommand(const TnString& root, const TnCommand& command, int32_t kind,
                                  TnString* unread) {
  return appendCommandLogs(*this, root, command, kind, commandRange(command), 0, unread);
}

bool TnLogList::appendFromCommandCapped(const TnString& root, const TnCommand& command,
                                        const TnString& note, int32_t maximum, int32_t kind) {
  const int32_t most = std::max(maximum, 0);
  const int32_t cap = most < std::numeric_limits<int32_t>::max() ? most + 1 : most;
  Range range = commandRange(command);
  if (range.len <= 0 || range.len > most) range.len = cap;
  const int first = count();
  const bool read = appendCommandLogs(*this, root, command, kind, range, cap, nullptr);
  for (int i = first; i < count(); ++i) {
    TnLog& log = *at(i);
    if (log.data().length() > most) appendNote(log, note);
  }
  return read;
}

void TnLogList::appendJobLogFiles(const TnString& root, int32_t jobId, int32_t kind) {
  const TnDirectory folder(jobFolder(root, jobId));
  const TnString extension = databaseFileExtension(kind);
  for (int i = 0; i < folder.count(); ++i) {
    int32_t subId = 0;
    if (logFileSubjob(*folder.entry(i), jobId, extension, subId)) {
      append(new TnLog(root, jobId, subId, kind, 0, 0));
    }
  }
}

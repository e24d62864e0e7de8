#include "model/job/TnHistory.h"

#include <functional>

#include "core/TnLogger.h"
#include "core/TnPack.h"
#include "model/job/TnFileDatabase.h"
#include "model/job/TnFileLines.h"

namespace {

constexpr int kLineFields = 6;

// The fields of one line: date, seconds, kind word, job id, the kind's own field, and the rest.
struct HistoryLine {
  TnString field[kLineFields];

  const TnString& kind() const { return field[2]; }
  const TnString& own() const { return field[4]; }
};

// Splits the line (its "\n" dropped) at its first five tabs.
HistoryLine splitHistoryLine(const TnString& line) {
  HistoryLine parts;
  int32_t length = line.length();
  if (length > 0 && line.charAt(length - 1) == '\n') --length;
  int32_t start = 0;
  for (int i = 0; i < kLineFields && start <= length; ++i) {
    int32_t end = start;
    if (i < kLineFields - 1) {
      while (end < length && line.charAt(end) != '\t') ++end;
    } else {
      end = length;
    }
    parts.field[i] = TnString(line.cStr() + start, end - start);
    start = end + 1;
  }
  return parts;
}

// What a reader keeps of a line, filling in what the line's kind gives.
using Keep = std::function<bool(const HistoryLine&, TnHistory&)>;

// What an entry takes besides the heap blocks of its texts: the record, its slot in the list and
// the heap's keeping of the record's block.
constexpr int64_t kEntryMemory = sizeof(TnHistory) + sizeof(TnHistory*) + 16;

int64_t heapBytes(const TnString& text) {
  return text.capacity() > TnString::kInlineCapacity ? text.capacity() : 0;
}

int64_t entryMemory(const TnHistory& entry) {
  return kEntryMemory + heapBytes(entry.comment()) + heapBytes(entry.workId());
}

bool stopOverBound(const TnString& path, int32_t kept) {
  TnLogger& log = logger();
  log.lock();
  log << "ERROR: history file " << path.printable()
      << " holds more entries than its size allows: reading stopped after " << kept
      << " entries.\n";
  log.unlock();
  return false;
}

// The history file at `path` in the database under `root`. Its entries take at most what a
// document of the lines read so far may make (readMemoryFor): a file of many short lines stops
// there.
bool readHistoryFile(const TnString& root, const TnString& path, TnHistoryList& list,
                     const Keep& keep) {
  if (path.length() == 0) return true;
  TnFileLines lines(root, path);
  TnString line;
  int64_t linesBytes = 0;
  int64_t made = 0;
  int32_t kept = 0;
  while (lines.next(line)) {
    linesBytes += line.length();
    if (line == TnString("\n")) continue;
    const HistoryLine parts = splitHistoryLine(line);
    auto* entry = new TnHistory();
    entry->setStamp(TnTime(parts.field[1].toInt()));
    entry->setJobId(parts.field[3].toInt());
    entry->setComment(parts.field[5]);
    if (!keep(parts, *entry)) {
      delete entry;
      continue;
    }
    made += entryMemory(*entry);
    if (made > readMemoryFor(linesBytes)) {
      delete entry;
      return stopOverBound(path, kept);
    }
    list.append(entry);
    ++kept;
  }
  return true;
}

bool keepEveryLine(const HistoryLine& line, TnHistory& entry) {
  if (line.kind() == TnString("work")) entry.setWorkId(line.own());
  if (line.kind() == TnString("subjob")) entry.setSubId(line.own().toInt());
  return true;
}

TnString historyLine(const char* kind, int32_t jobId, const TnString& own, const TnString& comment,
                     const TnString& detail) {
  TnTime now;
  now.setNow();
  TnString line("[");
  line += now.text();
  line += "]\t";
  line.appendInt(now.value());
  line.appendChar('\t');
  line += kind;
  line.appendChar('\t');
  line.appendInt(jobId);
  line.appendChar('\t');
  line += own;
  line.appendChar('\t');
  line += comment;
  line += " (";
  line += detail;
  line += ")\n";
  return line;
}

}  // namespace

TnString formatJobHistoryLine(int32_t jobId, const TnString& comment, const TnString& detail) {
  return historyLine("job", jobId, TnString(-1), comment, detail);
}

TnString formatSubjobHistoryLine(int32_t jobId, int32_t subId, const TnString& comment,
                                 const TnString& detail) {
  return historyLine("subjob", jobId, TnString(subId), comment, detail);
}

TnString formatWorkHistoryLine(int32_t jobId, const TnString& workName, const TnString& comment,
                               const TnString& detail) {
  return historyLine("work", jobId, workName, comment, detail);
}

bool readHostHistory(const TnString& root, const TnString& hostName, TnHistoryList& list) {
  return readHistoryFile(root, hostHistoryPath(root, hostName, TN_DB_FILE_HOST_HST), list,
                         keepEveryLine);
}

bool readJobHistory(const TnString& root, int32_t jobId, TnHistoryList& list) {
  return readHistoryFile(root, jobFilePath(root, jobId, TN_DB_FILE_HST), list, keepEveryLine);
}

bool readWorkHistory(const TnString& root, int32_t jobId, const TnString& workName,
                     TnHistoryList& list) {
  return readHistoryFile(root, jobFilePath(root, jobId, TN_DB_FILE_HST), list,
                         [&workName](const HistoryLine& line, TnHistory& entry) {
                           if (line.kind() != TnString("work") || line.own() != workName)
                             return false;
                           entry.setWorkId(line.own());
                           return true;
                         });
}

bool readSubjobHistory(const TnString& root, int32_t jobId, int32_t subId, TnHistoryList& list) {
  return readHistoryFile(root, jobFilePath(root, jobId, TN_DB_FILE_HST), list,
                         [subId](const HistoryLine& line, TnHistory& entry) {
                           if (line.kind() != TnString("subjob") || line.own().toInt() != subId) {
                             return false;
                           }
                           entry.setSubId(subId);
                           return true;
                         });
}

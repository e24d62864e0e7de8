// The readers of the file database's files: the first byte chooses the reader (and, for logs, the
// limits), the rest is the file it reads, written into a job folder of a database under the
// system's temporary folder. The work map, history files, work lines, slices under the capped
// builder, and names of a job folder's entries.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "model/job/TnCommand.h"
#include "model/job/TnFileDatabase.h"
#include "model/job/TnHistory.h"
#include "model/job/TnLog.h"

namespace {

constexpr int32_t kJob = 7;

// The database, made once per process and removed at its end.
const TnString& databaseRoot() {
  static const TnString root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tnfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    static const std::string made = pattern;
    std::atexit([] { std::filesystem::remove_all(made); });
    const TnString path(made.c_str());
    makeJobFolders(path, kJob);
    return path;
  }();
  return root;
}

void writeDatabaseFile(int32_t kind, const TnString& text) {
  std::FILE* file = std::fopen(databaseFilePath(databaseRoot(), kJob, 0, kind).cStr(), "wb");
  if (file == nullptr) __builtin_trap();
  std::fwrite(text.cStr(), 1, static_cast<size_t>(text.length()), file);
  std::fclose(file);
}

void mapFile(const TnString& text) {
  writeDatabaseFile(TN_DB_FILE_MAP, text);
  for (const char* work : {"frame_1", "", "a\tb"}) {
    static_cast<void>(mapFileLookup(databaseRoot(), kJob, work));
  }
}

void historyFile(const TnString& text) {
  writeDatabaseFile(TN_DB_FILE_HST, text);
  TnHistoryList all;
  readJobHistory(databaseRoot(), kJob, all);
  TnHistoryList work;
  readWorkHistory(databaseRoot(), kJob, "frame_1", work);
  TnHistoryList subjob;
  readSubjobHistory(databaseRoot(), kJob, 3, subjob);
  FUZZ_CHECK(work.count() <= all.count() && subjob.count() <= all.count());
  for (int i = 0; i < work.count(); ++i) FUZZ_CHECK(work.at(i)->workId() == TnString("frame_1"));
  for (int i = 0; i < subjob.count(); ++i) FUZZ_CHECK(subjob.at(i)->subId() == 3);
}

void workLines(uint8_t limits, const TnString& text) {
  writeDatabaseFile(TN_DB_FILE_MAP, "7\t0\t1\tframe_1\n");
  writeDatabaseFile(TN_DB_FILE_OUT, text);
  const int32_t lineLimit = limits & 7;
  const int32_t byteLimit = (limits >> 3) * 8;
  const TnLog log(databaseRoot(), kJob, "frame_1", TN_DB_FILE_OUT, 0, lineLimit, byteLimit);
  FUZZ_CHECK(log.data().length() <= text.length());
  if (byteLimit > 0) FUZZ_CHECK(log.data().length() <= byteLimit);
}

// The command asks for a range chosen by the byte; the capped builder keeps to its cap.
void cappedSlices(uint8_t limits, const TnString& text) {
  writeDatabaseFile(TN_DB_FILE_OUT, text);
  TnCommand command;
  command.filterList().append(new TnFilter(TnString("pos"), TnString((limits & 15) * 3)));
  command.filterList().append(new TnFilter(TnString("len"), TnString((limits >> 4) * 9 - 20)));
  command.jobIdList().append(new TnJobId(kJob, 0));
  command.workIdList().append(new TnWorkId(kJob, "frame_1"));
  const int32_t maximum = (limits % 5) * 10 - 5;
  TnLogList logs;
  logs.appendFromCommandCapped(databaseRoot(), command, "[cut]", maximum, TN_DB_FILE_OUT);
  for (int i = 0; i < logs.count(); ++i) {
    FUZZ_CHECK(logs.at(i)->data().length() <= (maximum < 0 ? 0 : maximum) + 1 + 7);
  }
  TnLogList uncapped;
  uncapped.appendFromCommand(databaseRoot(), command, TN_DB_FILE_OUT);
  FUZZ_CHECK(uncapped.count() == logs.count());
}

void entryName(const TnString& text) {
  int32_t subId = -2;
  if (logFileSubjob(text, kJob, "out", subId)) FUZZ_CHECK(subId >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const TnString text = fuzzString(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      mapFile(text);
      break;
    case 1:
      historyFile(text);
      break;
    case 2:
      workLines(data[0] / 5, text);
      break;
    case 3:
      cappedSlices(data[0] / 5, text);
      break;
    default:
      entryName(text);
      break;
  }
  return 0;
}

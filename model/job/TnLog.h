// A piece of one job's output, error or status log: the text, the file kind, the job and subjob,
// the work item it was cut to, and where in the file it starts; with the list of logs that the
// job-log requests give back and its builders, which read the pieces from the file database
// (model/job/TnFileDatabase.h) when the job's folder is at hand.
//
// Nothing is read past a file's end whatever offsets and lengths are asked for. A work item's
// lines are found by the lines a job writes when it takes one ("got work: 7:frame_1 - started"),
// read a line at a time; a line longer than a mebibyte is taken in pieces of that size.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnUncopied.h"

class PlatformFile;
class TnCommand;
class TnFileLines;

class TnLog : public TnRecord<TnLog> {
 public:
  static constexpr int kTypeCode = 36;
  static constexpr const char* kTypeName = "log";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "job_id", &TnLog::jobId_),
        tnField(2, "sub_id", &TnLog::subId_),
        tnField(3, "data", &TnLog::data_),
        tnField(5, "host", &TnLog::host_),
        tnField(4, "cls", &TnLog::cls_),
        tnField(6, "work_id", &TnLog::workId_),
        tnField(7, "work_name", &TnLog::workName_),
        tnField(8, "pos", &TnLog::pos_),
    };
  }

  TnLog() = default;
  // The whole file, from offset 0; the ids stay -1 and the kind 0.
  explicit TnLog(const TnString& path);
  // The lines of one work item in the job's file of the kind: the subjob comes from the job's
  // work map (-1, and so no file, when the work is not there). At most `lineLimit` lines when it
  // is positive, and at most `byteLimit` bytes when that is positive.
  TnLog(const TnString& root, int32_t jobId, const TnString& workName, int32_t kind, int32_t pos,
        int32_t lineLimit, int32_t byteLimit = 0) {
    readWork(root, jobId, workName, kind, pos, lineLimit, byteLimit);
  }
  // A slice of the subjob's file of the kind (a negative subjob counts as 0): from `pos` on, at
  // most `len` bytes when it is positive, else to the end.
  TnLog(const TnString& root, int32_t jobId, int32_t subId, int32_t kind, int32_t pos, int32_t len);

  // Sets pos to the offset and appends the file's bytes from the offset on, at most `len` when
  // it is positive. Returns the position reached, or -1 when the file cannot be read there.
  // Without a length, a rest of the file longer than one text holds (or reaching past 32-bit
  // positions) is read up to that limit and followed by a line end, the note of error 3065
  // with the bytes read as its SIZE, and a line end.
  int32_t readFile(const TnString& path, int32_t offset, int32_t len);
  // As readFile, for the file at `path` of the tree `root`: no link below the root is followed
  // (openTreeFile).
  int32_t readTreeFile(const TnString& root, const TnString& path, int32_t offset, int32_t len);
  // Appends the work's lines of the file: from a work line naming the work (included) up to the
  // next work line naming another, as often as the work comes back. Stops after `lineLimit`
  // lines, or with `byteLimit` bytes appended, when those are positive. Sets pos; returns the
  // data's length, or -1 when the file cannot be read (a missing one too).
  int32_t readWorkLines(const TnString& path, const TnString& workName, int32_t pos,
                        int32_t lineLimit, int32_t byteLimit = 0);
  // What the work-item constructor does: sets the kind, the ids and the work name, and appends
  // the work's lines of the job's file of the kind in the tree `root` (no link below the root is
  // followed); returns as readWorkLines.
  int32_t readWork(const TnString& root, int32_t jobId, const TnString& workName, int32_t kind,
                   int32_t pos, int32_t lineLimit, int32_t byteLimit);

  // "<work id>:<job id>:<subjob id>:<work name>".
  [[nodiscard]] TnString toText() const;

  int32_t jobId() const { return jobId_; }
  TnLog& setJobId(int32_t n) { return storeIn(*this, jobId_, n); }
  int32_t subId() const { return subId_; }
  TnLog& setSubId(int32_t n) { return storeIn(*this, subId_, n); }
  int32_t workId() const { return workId_; }
  TnLog& setWorkId(int32_t n) { return storeIn(*this, workId_, n); }
  int32_t pos() const { return pos_; }
  TnLog& setPos(int32_t n) { return storeIn(*this, pos_, n); }
  // The file kind (TN_DB_FILE_OUT, TN_DB_FILE_ERR or TN_DB_FILE_STS).
  int32_t cls() const { return cls_; }
  TnLog& setCls(int32_t n) { return storeIn(*this, cls_, n); }
  const TnString& workName() const { return workName_; }
  TnLog& setWorkName(const TnString& text) { return storeIn(*this, workName_, text); }
  const TnString& host() const { return host_; }
  TnLog& setHost(const TnString& text) { return storeIn(*this, host_, text); }
  const TnString& data() const { return data_; }
  TnLog& setData(const TnString& text) { return storeIn(*this, data_, text); }
  TnLog& setData(const char* bytes, int32_t count) {
    return storeBytesIn(*this, data_, bytes, count);
  }
  TnLog& appendData(const TnString& text) {
    data_ += text;
    return *this;
  }

  // Two ints of the caller's own, in memory only.
  int32_t extra1() const { return extra1_.value; }
  TnLog& setExtra1(int32_t n) { return storeIn(*this, extra1_.value, n); }
  int32_t extra2() const { return extra2_.value; }
  TnLog& setExtra2(int32_t n) { return storeIn(*this, extra2_.value, n); }

 private:
  // readWorkLines over lines read by the caller.
  int32_t takeWorkLines(TnFileLines& lines, const TnString& workName, int32_t pos,
                        int32_t lineLimit, int32_t byteLimit);
  // readFile's reading, from a file opened by the caller.
  int32_t readOpened(PlatformFile& file, int32_t offset, int32_t len);
  // Makes the data's room for the rest of the file from the offset, at most `room` bytes, and
  // the note of a truncated log.
  void reserveForRest(const PlatformFile& file, int32_t offset, int64_t room);

  int32_t jobId_ = -1;
  int32_t subId_ = -1;
  int32_t workId_ = -1;
  int32_t pos_ = 0;
  int32_t cls_ = 0;
  TnString workName_;
  TnString host_;
  TnString data_;
  TnUncopied<int32_t> extra1_;
  TnUncopied<int32_t> extra2_;
};

// The job's subjob for a name of its folder: "<job id>", one byte, "<subjob id>", one byte and
// the extension (12_3.out for subjob 3 of job 12 and "out"). False for any other name.
[[nodiscard]] bool logFileSubjob(const TnString& name, int32_t jobId, const TnString& extension,
                                 int32_t& subId);

class TnLogList : public TnTypedList<TnLogList, TnLog> {
 public:
  static constexpr int kTypeCode = 37;
  static constexpr const char* kTypeName = "log_list";

  // The logs a command asks for, of the file kind: the range comes from its filters "pos" and
  // "len" (the first field of each, the last such filter winning; 0 and no limit without them).
  // First a work log for every named work id, with len as its line limit; then a slice for every
  // job id. False when a log's file (a work's or a slice's) is there but could not be read: its
  // log stays in the list with what was read, and the first such path goes to `unread` when
  // given. A missing file gives an empty log.
  bool appendFromCommand(const TnString& root, const TnCommand& command, int32_t kind,
                         TnString* unread = nullptr);
  // The same, each log holding at most maximum + 1 bytes read (a maximum below 0 counts as 0):
  // a len missing, not positive or past the maximum becomes maximum + 1, and a work log also
  // stops there. A log read longer than the maximum gets "\n", the note and "\n" after it.
  // False as appendFromCommand gives it.
  bool appendFromCommandCapped(const TnString& root, const TnCommand& command, const TnString& note,
                               int32_t maximum, int32_t kind);
  // A whole-file slice for every subjob file of the kind in the job's folder, in the order the
  // folder lists them.
  void appendJobLogFiles(const TnString& root, int32_t jobId, int32_t kind);
};

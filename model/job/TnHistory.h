// One entry of the history of a job, a host or a user: when, which job, subjob or work item, and
// a comment; with the list of entries, and the lines of the history files with their writers and
// readers. A line holds, separated by tabs: the date text in brackets, the time in seconds, the
// kind word ("job", "subjob" or "work"), the job id, -1 or the subjob id or the work name, and
// the rest of the line, which is the comment with its detail in parentheses:
//   [Jan 5, 2008 9:04:05]\t252839045\tsubjob\t12\t3\tstarted (node07)
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnTime.h"

class TnHistory : public TnRecord<TnHistory> {
 public:
  static constexpr int kTypeCode = 34;
  static constexpr const char* kTypeName = "history";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "job_id", &TnHistory::jobId_), tnField(2, "sub_id", &TnHistory::subId_),
        tnField(4, "stamp", &TnHistory::stamp_), tnField(3, "comment", &TnHistory::comment_),
        tnField(5, "work_id", &TnHistory::workId_)};
  }

  int32_t jobId() const { return jobId_; }
  TnHistory& setJobId(int32_t n) { return storeIn(*this, jobId_, n); }
  int32_t subId() const { return subId_; }
  TnHistory& setSubId(int32_t n) { return storeIn(*this, subId_, n); }
  const TnTime& stamp() const { return stamp_; }
  TnHistory& setStamp(const TnTime& time) { return storeIn(*this, stamp_, time); }
  const TnString& comment() const { return comment_; }
  TnHistory& setComment(const TnString& text) { return storeIn(*this, comment_, text); }
  // The work item's name, for work entries.
  const TnString& workId() const { return workId_; }
  TnHistory& setWorkId(const TnString& text) { return storeIn(*this, workId_, text); }

 private:
  int32_t jobId_ = -1;
  int32_t subId_ = -1;
  TnTime stamp_;
  TnString comment_;
  TnString workId_;
};

class TnHistoryList : public TnTypedList<TnHistoryList, TnHistory> {
 public:
  static constexpr int kTypeCode = 35;
  static constexpr const char* kTypeName = "history_list";
};

// One history line stamped with the current time, ending in "\n". Comment and detail are written
// as given.
[[nodiscard]] TnString formatJobHistoryLine(int32_t jobId, const TnString& comment,
                                            const TnString& detail);
[[nodiscard]] TnString formatSubjobHistoryLine(int32_t jobId, int32_t subId,
                                               const TnString& comment, const TnString& detail);
[[nodiscard]] TnString formatWorkHistoryLine(int32_t jobId, const TnString& workName,
                                             const TnString& comment, const TnString& detail);

// The readers append an entry per kept line of a history file of the file database
// (model/job/TnFileDatabase.h); a missing file appends nothing, and so does a refused host name.
// Empty lines are skipped; missing fields read as empty, and as 0 where a number is wanted.
// The database is shared by the farm's users, so the entries one file makes are held to what a
// document of its lines may make (readMemoryFor, core/TnPack.h: 16 bytes per byte, at least 1
// MiB): past that, reading stops with the entries kept so far, an "ERROR: " line naming the file,
// and false. True otherwise.
// Every line of the host's history file.
bool readHostHistory(const TnString& root, const TnString& hostName, TnHistoryList& list);
// Every line of the job's history file.
bool readJobHistory(const TnString& root, int32_t jobId, TnHistoryList& list);
// The job's "work" lines of that work item.
bool readWorkHistory(const TnString& root, int32_t jobId, const TnString& workName,
                     TnHistoryList& list);
// The job's "subjob" lines of that subjob.
bool readSubjobHistory(const TnString& root, int32_t jobId, int32_t subId, TnHistoryList& list);

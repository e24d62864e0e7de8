// A report on one subjob run: the subjob, its resource use, and excerpts of its output and error
// logs. The binary form writes the subjob (tag 2) before the statistics (tag 1).
#pragma once

#include <tuple>

#include "core/TnRecord.h"
#include "model/job/TnJobStats.h"
#include "model/job/TnLog.h"
#include "model/job/TnSetters.h"
#include "model/job/TnSubjob.h"

class TnReport : public TnRecord<TnReport> {
 public:
  static constexpr int kTypeCode = 43;
  static constexpr const char* kTypeName = "report";
  static constexpr auto fields() {
    return std::tuple{
        tnField(2, "subjob", &TnReport::subjob_), tnField(1, "job_stats", &TnReport::jobStats_),
        tnField(3, "out_log", &TnReport::outLog_), tnField(4, "err_log", &TnReport::errLog_)};
  }

  const TnSubjob& subjob() const { return subjob_; }
  TnReport& setSubjob(const TnSubjob& subjob) { return storeIn(*this, subjob_, subjob); }
  const TnJobStats& jobStats() const { return jobStats_; }
  TnReport& setJobStats(const TnJobStats& stats) { return storeIn(*this, jobStats_, stats); }
  const TnLog& outLog() const { return outLog_; }
  TnLog& outLog() { return outLog_; }
  const TnLog& errLog() const { return errLog_; }
  TnLog& errLog() { return errLog_; }

 private:
  TnSubjob subjob_;
  TnJobStats jobStats_;
  TnLog outLog_;
  TnLog errLog_;
};

// A duty pairs one subjob of a job with the host it is placed on; supervisors send lists of
// them. The duty's flag is the holder's own mark: copied with the duty, never written.
#pragma once

#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "model/farm/TnHost.h"
#include "model/job/TnJob.h"
#include "model/job/TnSubjob.h"

class TnDuty : public TnRecord<TnDuty> {
 public:
  static constexpr int kTypeCode = 44;
  static constexpr const char* kTypeName = "duty";
  static constexpr auto fields() {
    return std::tuple{tnField(2, "subjob", &TnDuty::subjob_), tnField(1, "job", &TnDuty::job_),
                      tnField(3, "host", &TnDuty::host_)};
  }

  const TnJob& job() const { return job_; }
  TnJob& job() { return job_; }
  void setJob(const TnJob& job) { job_ = job; }
  const TnSubjob& subjob() const { return subjob_; }
  TnSubjob& subjob() { return subjob_; }
  void setSubjob(const TnSubjob& subjob) { subjob_ = subjob; }
  const TnHost& host() const { return host_; }
  TnHost& host() { return host_; }
  void setHost(const TnHost& host) { host_ = host; }
  bool flag() const { return flag_; }
  void setFlag(bool flag) { flag_ = flag; }

 private:
  TnJob job_;
  TnSubjob subjob_;
  TnHost host_;
  bool flag_ = false;
};

// The duties of a reply. It owns them; a copy owns copies of them.
class TnDutyList : public TnTypedList<TnDutyList, TnDuty> {
 public:
  static constexpr int kTypeCode = 45;
  static constexpr const char* kTypeName = "duty_list";
};

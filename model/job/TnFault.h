// One error together with the jobs, work items and hosts it concerns; the results of commands
// carry lists of them. The binary form writes both the work id list and the host name list under
// tag 3, as every peer does, and each list takes only the field of its own type code.
#pragma once

#include <tuple>

#include "config/TnHostName.h"
#include "core/TnErr.h"
#include "core/TnRecord.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"

class TnFault : public TnRecord<TnFault> {
 public:
  static constexpr int kTypeCode = 187;
  static constexpr const char* kTypeName = "fault";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "error", &TnFault::error_),
                      tnField(2, "job_id_list", &TnFault::jobIdList_),
                      tnFieldByTypeCode(3, "work_id_list", &TnFault::workIdList_),
                      tnFieldByTypeCode(3, "hostname_list", &TnFault::hostnameList_)};
  }

  const TnErr& error() const { return error_; }
  TnErr& error() { return error_; }
  const TnJobIdList& jobIdList() const { return jobIdList_; }
  TnJobIdList& jobIdList() { return jobIdList_; }
  const TnWorkIdList& workIdList() const { return workIdList_; }
  TnWorkIdList& workIdList() { return workIdList_; }
  const TnHostNameList& hostnameList() const { return hostnameList_; }
  TnHostNameList& hostnameList() { return hostnameList_; }

 private:
  TnErr error_;
  TnJobIdList jobIdList_;
  TnWorkIdList workIdList_;
  TnHostNameList hostnameList_;
};

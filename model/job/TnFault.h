// One error together with the jobs, work items and hosts it concerns; the results of job
// commands carry lists of them. The binary form writes the work id list and the host name list
// both under tag 3, as every peer does: each list takes only the tag-3 field of its own type
// code, so the two may come in either order and neither reads the other's.
#pragma once

#include <tuple>

#include "config/TnHostName.h"
#include "core/TnErr.h"
#include "core/TnList.h"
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

// The faults of a command's result. It owns them; a copy owns copies of them.
class TnFaultList : public TnTypedList<TnFaultList, TnFault> {
 public:
  static constexpr int kTypeCode = 186;
  static constexpr const char* kTypeName = "fault_list";
};

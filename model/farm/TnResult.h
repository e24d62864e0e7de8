// The generic reply record of the farm: the objects a request affected (job, work and callback
// ids, host names), the faults that occurred on single objects, and one overall error; with the
// administration result, which adds user names, and the list of faults a result carries.
//
// An administration result writes its user list under tag 5 as an object, as its base writes the
// host name list: each of the two lists takes only the tag-5 field of its own type code, so
// neither is lost whichever order the fields arrive in.
#pragma once

#include <tuple>

#include "config/TnHostName.h"
#include "core/TnErr.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnStringList.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnFault.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"

class TnFaultList : public TnTypedList<TnFaultList, TnFault> {
 public:
  static constexpr int kTypeCode = 186;
  static constexpr const char* kTypeName = "fault_list";
};

class TnResult : public TnRecord<TnResult> {
 public:
  static constexpr int kTypeCode = 188;
  static constexpr const char* kTypeName = "result";
  static constexpr auto fields() {
    return std::tuple{tnField(3, "fault_list", &TnResult::faultList_),
                      tnField(1, "job_id_list", &TnResult::jobIdList_),
                      tnField(2, "work_id_list", &TnResult::workIdList_),
                      tnField(4, "error", &TnResult::error_),
                      tnFieldByTypeCode(5, "hostname_list", &TnResult::hostnameList_),
                      tnField(6, "callback_id_list", &TnResult::callbackIdList_)};
  }

  // Moves the other's elements into this result's lists (what they held before is deleted) and
  // copies its error; the other keeps its error and is left with empty lists. Elements already
  // taken from the front of the other's lists are not moved.
  void takeFrom(TnResult& other);

  const TnFaultList& faultList() const { return faultList_; }
  TnFaultList& faultList() { return faultList_; }
  const TnJobIdList& jobIdList() const { return jobIdList_; }
  TnJobIdList& jobIdList() { return jobIdList_; }
  const TnWorkIdList& workIdList() const { return workIdList_; }
  TnWorkIdList& workIdList() { return workIdList_; }
  const TnCallbackIdList& callbackIdList() const { return callbackIdList_; }
  TnCallbackIdList& callbackIdList() { return callbackIdList_; }
  const TnErr& error() const { return error_; }
  TnErr& error() { return error_; }
  const TnHostNameList& hostnameList() const { return hostnameList_; }
  TnHostNameList& hostnameList() { return hostnameList_; }

 private:
  TnHostNameList hostnameList_;
  TnFaultList faultList_;
  TnJobIdList jobIdList_;
  TnWorkIdList workIdList_;
  TnCallbackIdList callbackIdList_;
  TnErr error_;
};

class TnAdminResult : public TnRecord<TnAdminResult, TnResult> {
 public:
  static constexpr int kTypeCode = 190;
  static constexpr const char* kTypeName = "admin_result";
  static constexpr auto fields() {
    return std::tuple{tnFieldByTypeCode(5, "user_list", &TnAdminResult::userList_)};
  }

  const TnStringList& userList() const { return userList_; }
  TnStringList& userList() { return userList_; }

 private:
  TnStringList userList_;
};

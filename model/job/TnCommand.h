// A job, subjob, work or callback command: which records it addresses (job ids, work ids,
// callback ids, groups, filters) and what to do with them (the action, a command code of
// model/job/TnCommandCodes.h); with the modify command, which also carries a job with the new
// values and the names of the job fields to change. Records of other layers derive from the
// command as well (the bump command), writing its nine fields first.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnStringList.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnCommandCodes.h"
#include "model/job/TnField.h"
#include "model/job/TnFilter.h"
#include "model/job/TnJob.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"

class TnCommand : public TnRecord<TnCommand> {
 public:
  static constexpr int kTypeCode = 30;
  static constexpr const char* kTypeName = "command";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "filter_list", &TnCommand::filterList_),
                      tnField(2, "job_id_list", &TnCommand::jobIdList_),
                      tnField(3, "work_id_list", &TnCommand::workIdList_),
                      tnField(4, "group_list", &TnCommand::groupList_),
                      tnField(5, "restrictions", &TnCommand::restrictions_),
                      tnField(6, "limit", &TnCommand::limit_),
                      tnField(7, "background", &TnCommand::background_),
                      tnField(8, "action", &TnCommand::action_),
                      tnField(9, "callback_id_list", &TnCommand::callbackIdList_)};
  }

  TnCommand() = default;
  explicit TnCommand(int32_t action) : action_(action) {}

  const TnFilterList& filterList() const { return filterList_; }
  TnFilterList& filterList() { return filterList_; }
  const TnJobIdList& jobIdList() const { return jobIdList_; }
  TnJobIdList& jobIdList() { return jobIdList_; }
  const TnWorkIdList& workIdList() const { return workIdList_; }
  TnWorkIdList& workIdList() { return workIdList_; }
  const TnCallbackIdList& callbackIdList() const { return callbackIdList_; }
  TnCallbackIdList& callbackIdList() { return callbackIdList_; }
  const TnStringList& groupList() const { return groupList_; }
  TnStringList& groupList() { return groupList_; }

  int32_t action() const { return action_; }
  TnCommand& setAction(int32_t code) {
    action_ = code;
    return *this;
  }
  int32_t limit() const { return limit_; }
  TnCommand& setLimit(int32_t limit) {
    limit_ = limit;
    return *this;
  }
  bool restrictions() const { return restrictions_; }
  TnCommand& setRestrictions(bool on) {
    restrictions_ = on;
    return *this;
  }
  bool background() const { return background_; }
  TnCommand& setBackground(bool on) {
    background_ = on;
    return *this;
  }

 private:
  TnFilterList filterList_;
  TnJobIdList jobIdList_;
  TnWorkIdList workIdList_;
  TnStringList groupList_;
  bool restrictions_ = true;
  int32_t limit_ = 0;
  bool background_ = true;
  int32_t action_ = 0;
  TnCallbackIdList callbackIdList_;
};

class TnModifyCommand : public TnRecord<TnModifyCommand, TnCommand> {
 public:
  static constexpr int kTypeCode = 48;
  static constexpr const char* kTypeName = "modify_command";
  // Named so, since fields() gives the names of the job fields to change.
  static constexpr auto fieldTable() {
    return std::tuple{tnField(10, "job", &TnModifyCommand::job_),
                      tnField(11, "fields", &TnModifyCommand::fields_)};
  }

  // Copies the command, the job and the field names deeply; gives the number of field names.
  int copyFrom(const TnModifyCommand& other);

  const TnJob& job() const { return job_; }
  TnJob& job() { return job_; }
  TnModifyCommand& setJob(const TnJob& job) {
    job_ = job;
    return *this;
  }
  // The job fields to change, by name ("priority", "cluster", "cpus", ...).
  const TnFieldList& fields() const { return fields_; }
  TnFieldList& fields() { return fields_; }

 private:
  TnJob job_;
  TnFieldList fields_;
};

// What the local worker hands a job that it runs: the job and the subjob, process and thread ids,
// resource use, positions in the job's output and error logs, the job's work items and variables
// by name, a start time and a server's address; with the list of assignments. The job-side
// runtime keeps one as the process's current assignment.
//
// A copy (copy constructor, assignment, copyFrom) takes the job, the subjob, the ids, the log
// positions, the statistics, the develop flag and the server address only: the work and variable
// tables and the start time are the receiver's own, and a copy-constructed assignment starts with
// them empty. The members kept in memory only (host, path map and the caller's own values) are
// never copied.
#pragma once

#include <cstdint>
#include <tuple>

#include "config/TnPathmap.h"
#include "core/TnAddress.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnJob.h"
#include "model/job/TnJobStats.h"
#include "model/job/TnSetters.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnTime.h"
#include "model/job/TnUncopied.h"
#include "model/job/TnVariable.h"
#include "model/job/TnWork.h"

class TnAssignment : public TnRecord<TnAssignment> {
 public:
  static constexpr int kTypeCode = 25;
  static constexpr const char* kTypeName = "assignment";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "job", &TnAssignment::job_),
                      tnField(2, "subjob", &TnAssignment::subjob_),
                      tnField(3, "proc_id", &TnAssignment::procId_),
                      tnField(4, "thread_id", &TnAssignment::threadId_),
                      tnField(5, "stats", &TnAssignment::stats_),
                      tnField(6, "outpos", &TnAssignment::outpos_),
                      tnField(7, "errpos", &TnAssignment::errpos_),
                      tnField(8, "work", &TnAssignment::work_),
                      tnField(9, "develop", &TnAssignment::develop_),
                      tnField(10, "time_start", &TnAssignment::timeStart_),
                      tnField(11, "variable", &TnAssignment::variable_),
                      tnField(12, "server_address", &TnAssignment::serverAddress_),
                      tnField(13, "outstartpos", &TnAssignment::outstartpos_),
                      tnField(14, "errstartpos", &TnAssignment::errstartpos_)};
  }

  TnAssignment() = default;
  TnAssignment(const TnAssignment& other) : TnRecord() { copyFrom(other); }
  TnAssignment(TnAssignment&& other) = default;
  TnAssignment& operator=(const TnAssignment& other);
  TnAssignment& operator=(TnAssignment&& other) = default;
  ~TnAssignment() override = default;

  // Copies the fields named above; the others stay as they are.
  void copyFrom(const TnAssignment& other);

  const TnJob& job() const { return job_; }
  TnJob& job() { return job_; }
  TnAssignment& setJob(const TnJob& job) { return storeIn(*this, job_, job); }
  const TnSubjob& subjob() const { return subjob_; }
  TnSubjob& subjob() { return subjob_; }
  TnAssignment& setSubjob(const TnSubjob& subjob) { return storeIn(*this, subjob_, subjob); }
  const TnJobStats& stats() const { return stats_; }
  TnAssignment& setStats(const TnJobStats& stats) { return storeIn(*this, stats_, stats); }

  int32_t procId() const { return procId_; }
  TnAssignment& setProcId(int32_t n) { return storeIn(*this, procId_, n); }
  int32_t threadId() const { return threadId_; }
  TnAssignment& setThreadId(int32_t n) { return storeIn(*this, threadId_, n); }
  int32_t outpos() const { return outpos_; }
  TnAssignment& setOutpos(int32_t n) { return storeIn(*this, outpos_, n); }
  int32_t errpos() const { return errpos_; }
  TnAssignment& setErrpos(int32_t n) { return storeIn(*this, errpos_, n); }
  int32_t outstartpos() const { return outstartpos_; }
  TnAssignment& setOutstartpos(int32_t n) { return storeIn(*this, outstartpos_, n); }
  int32_t errstartpos() const { return errstartpos_; }
  TnAssignment& setErrstartpos(int32_t n) { return storeIn(*this, errstartpos_, n); }

  // Development mode: the works are served locally, not by the supervisor.
  bool develop() const { return develop_; }
  TnAssignment& setDevelop(bool on) { return storeIn(*this, develop_, on); }
  const TnTime& timeStart() const { return timeStart_; }
  TnTime& timeStart() { return timeStart_; }
  // The job's work items and variables by name, which the caller may change.
  const TnWorkHash& work() const { return work_; }
  TnWorkHash& work() { return work_; }
  const TnVariableHash& variable() const { return variable_; }
  TnVariableHash& variable() { return variable_; }
  TnAddress serverAddress() const { return serverAddress_; }
  TnAssignment& setServerAddress(const TnAddress& address) {
    return storeIn(*this, serverAddress_, address);
  }

  // In memory only: the host that the job report names, and the path map that paths of the job
  // translate to.
  const TnString& host() const { return host_.value; }
  TnAssignment& setHost(const TnString& text) { return storeIn(*this, host_.value, text); }
  const TnPathmap& pathmap() const { return pathmap_.value; }
  TnPathmap& pathmap() { return pathmap_.value; }

  // In memory only: values of the caller's own.
  char extraFlag1() const { return extraFlag1_.value; }
  TnAssignment& setExtraFlag1(char on) { return storeIn(*this, extraFlag1_.value, on); }
  char extraFlag2() const { return extraFlag2_.value; }
  TnAssignment& setExtraFlag2(char on) { return storeIn(*this, extraFlag2_.value, on); }
  char extraFlag3() const { return extraFlag3_.value; }
  TnAssignment& setExtraFlag3(char on) { return storeIn(*this, extraFlag3_.value, on); }
  int32_t extraInt1() const { return extraInt1_.value; }
  TnAssignment& setExtraInt1(int32_t n) { return storeIn(*this, extraInt1_.value, n); }
  int32_t extraInt2() const { return extraInt2_.value; }
  TnAssignment& setExtraInt2(int32_t n) { return storeIn(*this, extraInt2_.value, n); }
  const TnTime& extraTime() const { return extraTime_.value; }
  const TnString& extraText() const { return extraText_.value; }
  TnAssignment& setExtraText(const TnString& text) {
    return storeIn(*this, extraText_.value, text);
  }

 private:
  TnJob job_;
  TnSubjob subjob_;
  int32_t procId_ = 0;
  int32_t threadId_ = 0;
  TnJobStats stats_;
  int32_t outpos_ = 0;
  int32_t errpos_ = 0;
  int32_t outstartpos_ = 0;
  int32_t errstartpos_ = 0;
  TnWorkHash work_;
  bool develop_ = false;
  TnTime timeStart_;
  TnVariableHash variable_;
  TnAddress serverAddress_;
  TnUncopied<TnString> host_;
  TnUncopied<TnPathmap> pathmap_;
  TnUncopied<char, 1> extraFlag1_;
  TnUncopied<char, 0> extraFlag2_;
  TnUncopied<char, 0> extraFlag3_;
  TnUncopied<int32_t> extraInt1_;
  TnUncopied<int32_t> extraInt2_;
  TnUncopied<TnTime> extraTime_;
  TnUncopied<TnString> extraText_;
};

class TnAssignmentList : public TnTypedList<TnAssignmentList, TnAssignment> {
 public:
  static constexpr int kTypeCode = 26;
  static constexpr const char* kTypeName = "assignment_list";
};

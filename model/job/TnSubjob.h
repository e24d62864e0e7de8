// One instance of a job, placed on a worker host and numbered within its job: the host, the
// state, free texts for input and result, counters and times; with the list of a job's subjobs.
// Both forms write last_update (tag 6) in eleventh place, between count and seq.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnList.h"
#include "core/TnMacaddress.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnStatus.h"
#include "model/job/TnTime.h"

// A record whose fields() tuple drives both forms; its tags run from 1 to 14, and no field uses
// tag 0.
class TnSubjob : public TnRecord<TnSubjob> {
 public:
  static constexpr int kTypeCode = 4;
  static constexpr const char* kTypeName = "subjob";
  static constexpr auto fields() {
    // The order of the entries, not their tag numbers, is the order the forms write, so moving an
    // entry changes the forms even when its tag stays the same.
    return std::tuple{
        tnField(1, "id", &TnSubjob::id_),
        tnField(2, "pid", &TnSubjob::pid_),
        tnField(3, "host", &TnSubjob::host_),
        tnField(4, "status", &TnSubjob::status_),
        tnField(5, "address", &TnSubjob::address_),
        tnField(7, "data", &TnSubjob::data_),
        tnField(8, "result", &TnSubjob::result_),
        tnField(9, "mac_address", &TnSubjob::macAddress_),
        tnField(10, "retry", &TnSubjob::retry_),
        tnField(11, "count", &TnSubjob::count_),
        tnField(6, "last_update", &TnSubjob::lastUpdate_),
        tnField(12, "seq", &TnSubjob::seq_),
        tnField(13, "time_start", &TnSubjob::timeStart_),
        tnField(14, "time_complete", &TnSubjob::timeComplete_),
    };
  }

  const TnString& host() const { return host_; }
  TnSubjob& setHost(const TnString& host) { return storeIn(*this, host_, host); }
  // The overload for raw bytes: the new host is `count` bytes from `bytes`, stored through
  // storeBytesIn. Like the TnString overload, it returns this subjob for chaining.
  TnSubjob& setHost(const char* bytes, int32_t count) {
    return storeBytesIn(*this, host_, bytes, count);
  }
  const TnString& data() const { return data_; }
  TnSubjob& setData(const TnString& data) { return storeIn(*this, data_, data); }
  TnSubjob& setData(const char* bytes, int32_t count) {
    return storeBytesIn(*this, data_, bytes, count);
  }
  const TnString& result() const { return result_; }
  TnSubjob& setResult(const TnString& result) { return storeIn(*this, result_, result); }
  TnSubjob& setResult(const char* bytes, int32_t count) {
    return storeBytesIn(*this, result_, bytes, count);
  }

  const TnStatus& status() const { return status_; }
  TnSubjob& setStatus(const TnStatus& status) { return storeIn(*this, status_, status); }
  // Returned by value, unlike the other object getters, so changing the result leaves the subjob's
  // address untouched.
  TnAddress address() const { return address_; }
  TnSubjob& setAddress(const TnAddress& address) { return storeIn(*this, address_, address); }
  const TnMacaddress& macAddress() const { return macAddress_; }
  TnSubjob& setMacAddress(const TnMacaddress& address) {
    return storeIn(*this, macAddress_, address);
  }
  const TnTime& lastUpdate() const { return lastUpdate_; }
  TnSubjob& setLastUpdate(const TnTime& time) { return storeIn(*this, lastUpdate_, time); }
  const TnTime& timeStart() const { return timeStart_; }
  TnSubjob& setTimeStart(const TnTime& time) { return storeIn(*this, timeStart_, time); }
  const TnTime& timeComplete() const { return timeComplete_; }
  TnSubjob& setTimeComplete(const TnTime& time) { return storeIn(*this, timeComplete_, time); }

  // Plain integer fields; each setter returns this subjob, so calls chain, as in
  // setId(3).setPid(1234).
  int32_t id() const { return id_; }
  TnSubjob& setId(int32_t n) { return storeIn(*this, id_, n); }
  int32_t pid() const { return pid_; }
  TnSubjob& setPid(int32_t n) { return storeIn(*this, pid_, n); }
  int32_t retry() const { return retry_; }
  TnSubjob& setRetry(int32_t n) { return storeIn(*this, retry_, n); }
  int32_t count() const { return count_; }
  TnSubjob& setCount(int32_t n) { return storeIn(*this, count_, n); }
  int32_t seq() const { return seq_; }
  TnSubjob& setSeq(int32_t n) { return storeIn(*this, seq_, n); }

  // pid modulo the divisor (see truncatingModulo).
  int32_t pidModulo(int32_t divisor) const;

  // Each state test forwards to status_, so the subjob and its TnStatus cannot disagree; the rules
  // for the state classes live in TnStatus.
  bool isActive() const { return status_.isActive(); }
  bool isDone() const { return status_.isDone(); }
  bool isAssigned() const { return status_.isAssigned(); }
  bool isNone() const { return status_.isNone(); }
  bool isPending() const { return status_.isPending(); }
  bool isSuspended() const { return status_.isSuspended(); }
  bool isBadlogin() const { return status_.isBadlogin(); }
  bool isWaiting() const { return status_.isWaiting(); }
  bool isRunning() const { return status_.isRunning(); }
  bool isComplete() const { return status_.isComplete(); }
  bool isWarning() const { return status_.isWarning(); }
  bool isBlocked() const { return status_.isBlocked(); }
  bool isFailed() const { return status_.isFailed(); }
  bool isKilled() const { return status_.isKilled(); }

 private:
  // The declaration order differs from the fields() order; the forms follow fields(), so
  // reordering these members changes only the memory layout.
  int32_t id_ = 0;
  // A default subjob has pid -1, while every other integer field starts at 0, so pidModulo on such
  // a subjob works on a negative dividend.
  int32_t pid_ = -1;
  TnAddress address_;
  TnMacaddress macAddress_;
  TnTime lastUpdate_;
  TnString host_;
  TnStatus status_;
  TnString data_;
  TnString result_;
  int32_t retry_ = 0;
  int32_t count_ = 0;
  int32_t seq_ = 0;
  TnTime timeStart_;
  TnTime timeComplete_;
};

// A job's subjobs. It owns them; a copy owns copies of them.
class TnSubjobList : public TnTypedList<TnSubjobList, TnSubjob> {
 public:
  // The list's own type code, 6, distinct from the element type's 4.
  static constexpr int kTypeCode = 6;
  static constexpr const char* kTypeName = "subjob_list";
};

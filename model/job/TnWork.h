// One work item of a job's agenda: its name, its job, its state, where and when it ran, and free
// texts for its input and result; with the list that a job's agenda is and the table of items
// by name. The work-id text "<pid>:<name>" is the item's key in requests and in the job-side
// runtime.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnHash.h"
#include "core/TnList.h"
#include "core/TnMacaddress.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnStatus.h"
#include "model/job/TnTime.h"

// A record type: the static type code, type name and field table are declared for the TnRecord
// base, and every setter returns the item itself, so calls chain, for example
// item.setName(n).setPid(7).
class TnWork : public TnRecord<TnWork> {
 public:
  // No other type shown here shares 14: TnWorkList has 15, TnWorkHash 70, and the work id types 59
  // and 60.
  static constexpr int kTypeCode = 14;
  static constexpr const char* kTypeName = "work";
  // Field numbers 1 to 18 each occur once and do not follow the member order below (pid is 6 but
  // is declared after macAddress), so members can be reordered without touching this table; a new
  // member joins the table only once it gets an entry, such as number 19.
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "name", &TnWork::name_),
        tnField(2, "sub_id", &TnWork::subId_),
        tnField(3, "host", &TnWork::host_),
        tnField(4, "status", &TnWork::status_),
        tnField(5, "address", &TnWork::address_),
        tnField(6, "pid", &TnWork::pid_),
        tnField(7, "data", &TnWork::data_),
        tnField(8, "id", &TnWork::id_),
        tnField(9, "result", &TnWork::result_),
        tnField(10, "retry", &TnWork::retry_),
        tnField(11, "count", &TnWork::count_),
        tnField(12, "dependency", &TnWork::dependency_),
        tnField(13, "percent", &TnWork::percent_),
        tnField(14, "last_update", &TnWork::lastUpdate_),
        tnField(15, "seq", &TnWork::seq_),
        tnField(16, "time_start", &TnWork::timeStart_),
        tnField(17, "time_complete", &TnWork::timeComplete_),
        tnField(18, "mac_address", &TnWork::macAddress_),
    };
  }

  const TnString& name() const { return name_; }
  // Every setter hands the field to storeIn, or to storeBytesIn for a byte range, and returns what
  // that helper gives back, so both overloads of a setter store into the same member.
  TnWork& setName(const TnString& name) { return storeIn(*this, name_, name); }
  TnWork& setName(const char* bytes, int32_t count) {
    return storeBytesIn(*this, name_, bytes, count);
  }
  const TnString& host() const { return host_; }
  TnWork& setHost(const TnString& host) { return storeIn(*this, host_, host); }
  TnWork& setHost(const char* bytes, int32_t count) {
    return storeBytesIn(*this, host_, bytes, count);
  }
  const TnString& data() const { return data_; }
  TnWork& setData(const TnString& data) { return storeIn(*this, data_, data); }
  TnWork& setData(const char* bytes, int32_t count) {
    return storeBytesIn(*this, data_, bytes, count);
  }
  const TnString& result() const { return result_; }
  TnWork& setResult(const TnString& result) { return storeIn(*this, result_, result); }
  TnWork& setResult(const char* bytes, int32_t count) {
    return storeBytesIn(*this, result_, bytes, count);
  }
  const TnString& dependency() const { return dependency_; }
  TnWork& setDependency(const TnString& text) { return storeIn(*this, dependency_, text); }
  TnWork& setDependency(const char* bytes, int32_t count) {
    return storeBytesIn(*this, dependency_, bytes, count);
  }

  const TnStatus& status() const { return status_; }
  TnWork& setStatus(const TnStatus& status) { return storeIn(*this, status_, status); }
  // The address and MAC address come back as copies, unlike the strings, status and times, which
  // come back as const references and so change if the item is set again.
  TnAddress address() const { return address_; }
  TnWork& setAddress(const TnAddress& address) { return storeIn(*this, address_, address); }
  TnMacaddress macAddress() const { return macAddress_; }
  TnWork& setMacAddress(const TnMacaddress& address) {
    return storeIn(*this, macAddress_, address);
  }
  const TnTime& lastUpdate() const { return lastUpdate_; }
  TnWork& setLastUpdate(const TnTime& time) { return storeIn(*this, lastUpdate_, time); }
  const TnTime& timeStart() const { return timeStart_; }
  TnWork& setTimeStart(const TnTime& time) { return storeIn(*this, timeStart_, time); }
  const TnTime& timeComplete() const { return timeComplete_; }
  TnWork& setTimeComplete(const TnTime& time) { return storeIn(*this, timeComplete_, time); }

  // The integer setters store any int32_t; nothing here keeps percent within 0 to 100 or the
  // counts and retries non-negative.
  int32_t subId() const { return subId_; }
  TnWork& setSubId(int32_t n) { return storeIn(*this, subId_, n); }
  int32_t pid() const { return pid_; }
  TnWork& setPid(int32_t n) { return storeIn(*this, pid_, n); }
  int32_t id() const { return id_; }
  TnWork& setId(int32_t n) { return storeIn(*this, id_, n); }
  int32_t retry() const { return retry_; }
  TnWork& setRetry(int32_t n) { return storeIn(*this, retry_, n); }
  int32_t count() const { return count_; }
  TnWork& setCount(int32_t n) { return storeIn(*this, count_, n); }
  int32_t percent() const { return percent_; }
  TnWork& setPercent(int32_t n) { return storeIn(*this, percent_, n); }
  int32_t seq() const { return seq_; }
  TnWork& setSeq(int32_t n) { return storeIn(*this, seq_, n); }

  // The pid in decimal, ":" and the name: "42:7", or "-1:" for a new item.
  TnString workIdText() const;
  // pid modulo the divisor (see truncatingModulo).
  int32_t pidModulo(int32_t divisor) const;

  // Each predicate only forwards to the item's status, so what each means, and which of them can
  // hold at once, is decided by TnStatus.
  bool isActive() const { return status_.isActive(); }
  bool isDone() const { return status_.isDone(); }
  bool isAssigned() const { return status_.isAssigned(); }
  bool isNone() const { return status_.isNone(); }
  bool isComplete() const { return status_.isComplete(); }
  bool isWarning() const { return status_.isWarning(); }
  bool isFailed() const { return status_.isFailed(); }
  bool isKilled() const { return status_.isKilled(); }
  bool isBlocked() const { return status_.isBlocked(); }
  bool isSuspended() const { return status_.isSuspended(); }
  bool isPending() const { return status_.isPending(); }
  bool isWaiting() const { return status_.isWaiting(); }
  bool isRunning() const { return status_.isRunning(); }

 private:
  TnString name_;
  TnStatus status_;
  // subId, pid and id start at -1, which no setter rejects, so an unset value cannot be told from
  // one set to -1; retry, seq, count and percent start at 0.
  int32_t subId_ = -1;
  TnString host_;
  TnString data_;
  TnString result_;
  TnString dependency_;
  TnAddress address_;
  TnMacaddress macAddress_;
  int32_t pid_ = -1;
  int32_t id_ = -1;
  int32_t retry_ = 0;
  int32_t seq_ = 0;
  int32_t count_ = 0;
  int32_t percent_ = 0;
  TnTime lastUpdate_;
  TnTime timeStart_;
  TnTime timeComplete_;
};

// A job's agenda. It owns its items; a copy owns copies of them.
class TnWorkList : public TnTypedList<TnWorkList, TnWork> {
 public:
  // Only the type code and name are added here; storing, copying and iteration come from
  // TnTypedList.
  static constexpr int kTypeCode = 15;
  static constexpr const char* kTypeName = "work_list";
};

// Work items by name. It owns its keys and items.
class TnWorkHash : public TnTypedHash<TnWorkHash, TnWork> {
 public:
  // As with the list, the behaviour comes from TnTypedHash; only the code 70 and the name belong
  // to this type.
  static constexpr int kTypeCode = 70;
  static constexpr const char* kTypeName = "work_hash";
};

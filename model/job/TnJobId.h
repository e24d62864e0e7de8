// Names a job, one of its subjobs, or all of its subjobs, and the list of such names that
// commands carry. Text form: 12 (the job), 12.3 (subjob 3), 12.* (every subjob).
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnIdText.h"

class TnLogger;

class TnJobId : public TnRecord<TnJobId> {
 public:
  static constexpr int kTypeCode = 19;
  static constexpr const char* kTypeName = "job_id";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "id", &TnJobId::id_), tnField(2, "sub_id", &TnJobId::subId_)};
  }

  TnJobId() = default;
  explicit TnJobId(int32_t id, int32_t subId = -1) : id_(id), subId_(subId) {}
  explicit TnJobId(const TnString& text) { setFromText(text); }

  int32_t id() const { return id_; }
  TnJobId& setId(int32_t id) {
    id_ = id;
    return *this;
  }
  int32_t subId() const { return subId_; }
  TnJobId& setSubId(int32_t subId) {
    subId_ = subId;
    return *this;
  }
  // id modulo the divisor, negative for a negative id; 0 for a divisor of 0.
  int32_t idModulo(int32_t divisor) const;

  // The id; then "." and the sub_id when it is 0 or more, ".*" when it is kAllOfJob.
  TnString text() const;
  // The bytes before the first "." give the id (atoi rules); the rest gives the sub_id: -1 when
  // empty or absent, kAllOfJob for "*", else its atoi value.
  TnJobId& setFromText(const TnString& text);

 private:
  int32_t id_ = -1;
  int32_t subId_ = -1;
};

// Both write `text`.
std::ostream& operator<<(std::ostream& out, const TnJobId& id);
TnLogger& operator<<(TnLogger& log, const TnJobId& id);

class TnJobIdList : public TnTypedList<TnJobIdList, TnJobId> {
 public:
  static constexpr int kTypeCode = 18;
  static constexpr const char* kTypeName = "job_id_list";
};

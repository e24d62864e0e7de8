// Names a callback of a job, or all of its callbacks, and the list of such names that commands
// carry. Text form: 12^4 (callback 4), 12^* (every callback), 12 (none given).
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnIdText.h"

class TnLogger;

class TnCallbackId : public TnRecord<TnCallbackId> {
 public:
  static constexpr int kTypeCode = 197;
  static constexpr const char* kTypeName = "callback_id";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "id", &TnCallbackId::id_),
                      tnField(2, "callid", &TnCallbackId::callid_)};
  }

  TnCallbackId() = default;
  explicit TnCallbackId(int32_t id, int32_t callid = -1) : id_(id), callid_(callid) {}
  explicit TnCallbackId(const TnString& text) { parse(text); }

  int32_t id() const { return id_; }
  TnCallbackId& setId(int32_t id) {
    id_ = id;
    return *this;
  }
  int32_t callid() const { return callid_; }
  TnCallbackId& setCallid(int32_t callid) {
    callid_ = callid;
    return *this;
  }

  // The id; then "^" and the callid when it is 0 or more, "^*" when it is kAllOfJob (every
  // callback of the job). The record's whole text document (TnPack::toText), which this hides,
  // is reached through the TnPack.
  TnString toText() const;
  // The bytes before the first "^" give the id (atoi rules); the rest gives the callid: -1 when
  // empty or absent, -2 for "*", else its atoi value.
  TnCallbackId& parse(const TnString& text);

 private:
  int32_t id_ = -1;
  int32_t callid_ = -1;
};

// Both write `toText`.
std::ostream& operator<<(std::ostream& out, const TnCallbackId& id);
TnLogger& operator<<(TnLogger& log, const TnCallbackId& id);

class TnCallbackIdList : public TnTypedList<TnCallbackIdList, TnCallbackId> {
 public:
  static constexpr int kTypeCode = 198;
  static constexpr const char* kTypeName = "callback_id_list";
};

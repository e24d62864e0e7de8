// The state of a job, subjob or work item: the status codes with their names and classes
// (active, done, assigned), and the record that carries one code. Both forms carry the code as
// a number, never the name.
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnLogger;

inline constexpr int32_t TN_STATUS_NONE = 0x0;
inline constexpr int32_t TN_STATUS_SAVED = 0x5;
inline constexpr int32_t TN_STATUS_COMPLETE = 0x10;
inline constexpr int32_t TN_STATUS_WARNING = 0x15;
inline constexpr int32_t TN_STATUS_FAILED = 0x20;
inline constexpr int32_t TN_STATUS_KILLED = 0x30;
inline constexpr int32_t TN_STATUS_BLOCKED = 0x110;
inline constexpr int32_t TN_STATUS_PAUSED = 0x125;
inline constexpr int32_t TN_STATUS_SUSPENDED = 0x130;
inline constexpr int32_t TN_STATUS_PENDING = 0x140;
inline constexpr int32_t TN_STATUS_WAITING = 0x143;
inline constexpr int32_t TN_STATUS_BADLOGIN = 0x145;
inline constexpr int32_t TN_STATUS_RUNNING = 0x150;

// A code is active when this bit is set and done when it is clear, in the table or not.
inline constexpr int32_t TN_STATUS_ACTIVE_MASK = 0x100;

// The name of a code: "none" for 0 and for every code outside the table.
const char* statusName(int32_t code);
// The code of a name, compared exactly; 0 (none) for any other text.
int32_t statusCodeFromName(const TnString& name);
// Running, waiting and suspended: the states in which a worker holds the item.
inline bool isAssignedStatus(int32_t code) {
  return code == TN_STATUS_RUNNING || code == TN_STATUS_WAITING || code == TN_STATUS_SUSPENDED;
}

class TnStatus : public TnRecord<TnStatus> {
 public:
  static constexpr int kTypeCode = 2;
  static constexpr const char* kTypeName = "status";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnStatus::value_)}; }

  TnStatus() = default;
  explicit TnStatus(int32_t code) : value_(code) {}
  explicit TnStatus(const TnString& name) { setFromName(name); }

  int32_t value() const { return value_; }
  TnStatus& setValue(int32_t code) {
    value_ = code;
    return *this;
  }

  TnStatus& setFromName(const TnString& name) { return setValue(statusCodeFromName(name)); }
  TnStatus& assignName(const TnString& name) { return setFromName(name); }
  TnStatus& operator=(const TnString& name) { return setFromName(name); }
  TnString name() const { return TnString(statusName(value_)); }

  bool isActive() const { return (value_ & TN_STATUS_ACTIVE_MASK) != 0; }
  bool isDone() const { return !isActive(); }
  bool isAssigned() const { return isAssignedStatus(value_); }
  bool isNone() const { return value_ == TN_STATUS_NONE; }
  bool isSaved() const { return value_ == TN_STATUS_SAVED; }
  bool isComplete() const { return value_ == TN_STATUS_COMPLETE; }
  bool isWarning() const { return value_ == TN_STATUS_WARNING; }
  bool isFailed() const { return value_ == TN_STATUS_FAILED; }
  bool isKilled() const { return value_ == TN_STATUS_KILLED; }
  bool isBlocked() const { return value_ == TN_STATUS_BLOCKED; }
  bool isPaused() const { return value_ == TN_STATUS_PAUSED; }
  bool isSuspended() const { return value_ == TN_STATUS_SUSPENDED; }
  bool isPending() const { return value_ == TN_STATUS_PENDING; }
  bool isWaiting() const { return value_ == TN_STATUS_WAITING; }
  bool isBadlogin() const { return value_ == TN_STATUS_BADLOGIN; }
  bool isRunning() const { return value_ == TN_STATUS_RUNNING; }

  // True when the word is the status's name, or "done", "active" or "assigned" and the status
  // is of that class. A code outside the table is named "none" and so matches "none".
  bool matches(const TnString& word) const;

 private:
  int32_t value_ = TN_STATUS_NONE;
};

// Both write the name.
std::ostream& operator<<(std::ostream& out, const TnStatus& status);
TnLogger& operator<<(TnLogger& log, const TnStatus& status);

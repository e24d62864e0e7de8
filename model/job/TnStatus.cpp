/*
 * Names status codes through one table of thirteen pairs and reads names back, both by a linear
 * scan in table order. TnStatus::matches and both stream operators get their text from statusName.
 */
#include "model/job/TnStatus.h"

#include <array>

#include "core/TnLogger.h"

namespace {

struct NamedStatus {
  int32_t code;
  const char* name;
};

constexpr std::array<NamedStatus, 13> kNamedStatuses{{
    {TN_STATUS_NONE, "none"},
    {TN_STATUS_SAVED, "saved"},
    {TN_STATUS_COMPLETE, "complete"},
    {TN_STATUS_WARNING, "warning"},
    {TN_STATUS_FAILED, "failed"},
    {TN_STATUS_KILLED, "killed"},
    {TN_STATUS_BLOCKED, "blocked"},
    {TN_STATUS_PAUSED, "paused"},
    {TN_STATUS_SUSPENDED, "suspended"},
    {TN_STATUS_PENDING, "pending"},
    {TN_STATUS_WAITING, "waiting"},
    {TN_STATUS_BADLOGIN, "badlogin"},
    {TN_STATUS_RUNNING, "running"},
}};

}  // namespace

const char* statusName(int32_t code) {
  for (const NamedStatus& status : kNamedStatuses) {
    if (status.code == code) return status.name;
  }
  // Any code outside the table, with the active bit or without it, is named "none", so the name
  // cannot tell such a code from TN_STATUS_NONE.
  return "none";
}

int32_t statusCodeFromName(const TnString& name) {
  for (const NamedStatus& status : kNamedStatuses) {
    if (name == TnString(status.name)) return status.code;
  }
  return TN_STATUS_NONE;
}

bool TnStatus::matches(const TnString& word) const {
  // The status's own name is tried first. "done" then tests the active bit, so failed (0x20)
  // matches "done" and paused (0x125) matches "active".
  if (word == TnString(statusName(value_))) return true;
  if (word == TnString("done")) return isDone();
  if (word == TnString("active")) return isActive();
  if (word == TnString("assigned")) return isAssigned();
  return false;
}

std::ostream& operator<<(std::ostream& out, const TnStatus& status) {
  return out << statusName(status.value());
}

TnLogger& operator<<(TnLogger& log, const TnStatus& status) {
  return log << statusName(status.value());
}

/*
 * Turns state codes into the names people type and back, through one table of code and name pairs.
 * Both directions scan the table in order, so a code missing from it reads as "none".
 */
#include "model/farm/TnState.h"

#include <array>

namespace {

struct StateName {
  int32_t code;
  const char* name;
};

// In the order in which a name is looked up.
constexpr std::array<StateName, 3> kStateNames{{
    {TN_STATE_DOWN, "down"},
    {TN_STATE_ACTIVE, "active"},
    {TN_STATE_PANIC, "panic"},
}};

}  // namespace

TnState& TnState::parseName(const TnString& name) {
  // Reset first, so a name that matches no entry leaves the state none rather than its earlier
  // code.
  value_ = TN_STATE_NONE;
  for (const StateName& state : kStateNames) {
    if (name == TnString(state.name)) {
      value_ = state.code;
      break;
    }
  }
  return *this;
}

TnString TnState::name() const {
  for (const StateName& state : kStateNames) {
    if (state.code == value_) return TnString(state.name);
  }
  return TnString("none");
}

std::ostream& operator<<(std::ostream& out, const TnState& state) { return out << state.name(); }

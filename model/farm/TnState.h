// The state of a worker host or a supervisor: none, active, panic or down, with the names people
// read and type. Both forms carry the code as a number, never the name.
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

inline constexpr int32_t TN_STATE_NONE = 0;
inline constexpr int32_t TN_STATE_ACTIVE = 1;
inline constexpr int32_t TN_STATE_PANIC = 2;
inline constexpr int32_t TN_STATE_DOWN = 257;

class TnState : public TnRecord<TnState> {
 public:
  static constexpr int kTypeCode = 8;
  static constexpr const char* kTypeName = "state";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnState::value_)}; }

  TnState() = default;
  explicit TnState(int32_t code) : value_(code) {}
  explicit TnState(const TnString& name) { parseName(name); }

  int32_t value() const { return value_; }
  TnState& setValue(int32_t code) {
    value_ = code;
    return *this;
  }

  // The code of a name, compared exactly: "down", "active" or "panic"; none for any other text.
  TnState& parseName(const TnString& name);
  TnState& setFromName(const TnString& name) { return parseName(name); }
  TnState& operator=(const TnString& name) { return parseName(name); }
  // "active", "panic" or "down"; "none" for every other code.
  TnString name() const;
  bool isActive() const { return value_ == TN_STATE_ACTIVE; }

 private:
  int32_t value_ = TN_STATE_NONE;
};

// Writes the name.
std::ostream& operator<<(std::ostream& out, const TnState& state);

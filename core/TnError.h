// A refusal or error text as replies carry it; and the last resort of command-line tools,
// which report a fatal error and end the process.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnError : public TnRecord<TnError> {
 public:
  static constexpr int kTypeCode = 52;
  static constexpr const char* kTypeName = "error";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnError::value_)}; }

  TnError() = default;
  explicit TnError(const TnString& value) : value_(value) {}

  const TnString& value() const { return value_; }
  TnError& setValue(const TnString& value);
  TnError& setValue(const char* bytes, int32_t count);

 private:
  TnString value_;
};

// Write "OldError: ", the text and a line end to standard error, then end the process with
// status 1. For command-line tools only: inside the host they would end the user's session,
// so library code never calls them.
[[noreturn]] void exitWithOldError(const TnString& text);
[[noreturn]] void exitWithOldErrorText(const char* text);

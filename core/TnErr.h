// An error as the network layer and the request functions report it, and as replies carry it:
// a code from the error table plus the named values its message's placeholders are filled
// from. The receiving side renders the code with its own table.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnMacro.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

class TnErr : public TnRecord<TnErr> {
 public:
  static constexpr int kTypeCode = 175;
  static constexpr const char* kTypeName = "err";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "number", &TnErr::number_), tnField(2, "values", &TnErr::values_)};
  }

  TnErr() = default;
  explicit TnErr(int32_t number) : number_(number) {}

  int32_t number() const { return number_; }
  TnErr& setNumber(int32_t number);
  const TnMacro& values() const { return values_; }
  TnMacro& values() { return values_; }
  // Replaces the value of the name; values of other names stay.
  TnErr& setValue(const TnString& name, const TnString& value);

  // The code's text with its placeholders filled; never fails: an unknown code gives
  // "general error" and a missing value vanishes from the text.
  TnString& message(TnString& out) const;

 private:
  int32_t number_ = 0;
  TnMacro values_;
};

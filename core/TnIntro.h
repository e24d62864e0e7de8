// The introduction text that ping replies carry.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnIntro : public TnRecord<TnIntro> {
 public:
  static constexpr int kTypeCode = 170;
  static constexpr const char* kTypeName = "intro";
  // The intro's only field, numbered 1 and named "values", bound to values_.
  static constexpr auto fields() { return std::tuple{tnField(1, "values", &TnIntro::values_)}; }

  TnIntro() = default;
  explicit TnIntro(const TnString& values) : values_(values) {}

  const TnString& values() const { return values_; }
  TnIntro& setValues(const TnString& values);
  // Sets the text from `count` bytes at `bytes`, for a caller holding a byte run rather than a
  // string.
  TnIntro& setValues(const char* bytes, int32_t count);

 private:
  TnString values_;
};

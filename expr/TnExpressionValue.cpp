/*
 * Holds one expression value as an integer, a float or a string, classifying text as it is stored
 * and converting on demand. roundToSingle is the rounding step that setText and the float
 * operators share.
 */
#include "expr/TnExpressionValue.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Values from here on round to infinity: FLT_MAX plus half a unit in its last place.
constexpr double kSingleOverflowEdge = FLT_MAX + 0x1p103;

}  // namespace

// NaN passes straight through, and finite values up to FLT_MAX take the plain conversion. Beyond
// that, values below the overflow edge round down to FLT_MAX and the rest become infinity, keeping
// their sign.
float roundToSingle(double value) {
  if (std::isnan(value)) return NAN;
  const double magnitude = std::fabs(value);
  if (magnitude <= FLT_MAX) return static_cast<float>(value);
  const float limit = magnitude < kSingleOverflowEdge ? FLT_MAX : INFINITY;
  return value < 0 ? -limit : limit;
}

TnExpressionValue::TnExpressionValue(const TnString& text) { setText(text); }

TnExpressionValue::TnExpressionValue(int32_t value) : integer_(value) {}

TnExpressionValue::TnExpressionValue(float value) : kind_(kFloat), float_(value) {}

void TnExpressionValue::setText(const TnString& text) {
  // Integer texts are tried before number texts, so "12" stays an integer rather than 12.0.
  if (text.isInteger()) {
    setInt(text.toInt());
  } else if (text.isNumber()) {
    setFloat(roundToSingle(text.toDouble()));
  } else {
    kind_ = kString;
    text_ = text;
  }
}

void TnExpressionValue::setInt(int32_t value) {
  kind_ = kInteger;
  integer_ = value;
}

void TnExpressionValue::setFloat(float value) {
  kind_ = kFloat;
  float_ = value;
}

int32_t TnExpressionValue::toInt() const {
  switch (kind_) {
    case kInteger:
      return integer_;
    case kFloat:
      // Saturating, so that no float makes the conversion undefined.
      if (std::isnan(float_)) return 0;
      // 2147483648.0 is 2^31; any float below it and above -2147483649.0 truncates into range, the
      // lowest such float being -2^31 itself.
      if (float_ >= 2147483648.0) return INT_MAX;
      if (float_ <= -2147483649.0) return INT_MIN;
      return static_cast<int32_t>(float_);
    case kString:
      return text_.toInt();
  }
  return 0;
}

double TnExpressionValue::toDouble() const {
  switch (kind_) {
    case kInteger:
      return integer_;
    case kFloat:
      return float_;
    case kString:
      return text_.toDouble();
  }
  return 0.0;
}

const TnString& TnExpressionValue::toText() const {
  // The cache is mutable, so this const call rewrites it for numbers on every call.
  if (kind_ == kInteger) text_.setInt(integer_);
  if (kind_ == kFloat) text_.setFloat(float_);
  return text_;
}

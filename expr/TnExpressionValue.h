// The one value type of the expression evaluator: a 32-bit integer, a single-precision float or a
// string. Every value arrives as text and is classified when it is stored; numbers print back
// through a text cache that the value owns.
#pragma once

#include <cstdint>

#include "core/TnBase.h"
#include "core/TnString.h"

class TnExpressionValue : public TnBase {
 public:
  static constexpr int kTypeCode = 73;

  // Ordered: the greater of two kinds is the wider one, and it decides how operators read both.
  enum Kind : int32_t { kInteger = 0, kFloat = 1, kString = 2 };

  TnExpressionValue() = default;
  explicit TnExpressionValue(const TnString& text);
  explicit TnExpressionValue(int32_t value);
  explicit TnExpressionValue(float value);

  int typeCode() const override { return kTypeCode; }

  Kind kind() const { return kind_; }

  // An integer text ("-" alone included) becomes an integer, another number text ("+", "."
  // and "1.5" among them) a float, anything else a string. Numbers leave the text cache as it was.
  void setText(const TnString& text);
  void setInt(int32_t value);
  void setFloat(float value);
  // Changes the kind alone; a value that becomes a string keeps whatever its text held.
  void setKind(Kind kind) { kind_ = kind; }

  // A float truncates toward zero; one beyond the int32 range gives the nearest end of the range
  // and NaN gives 0. A string reads as a decimal integer, 0 when it holds none.
  int32_t toInt() const;
  double toDouble() const;
  // The integer in "%d" or the float in "%f" form, written into the cache first; a string as it
  // is. The reference stays valid until the value changes.
  const TnString& toText() const;

 private:
  Kind kind_ = kInteger;
  int32_t integer_ = 0;
  float float_ = 0.0f;
  mutable TnString text_;
};

// Rounds a double to single precision the way the hardware does, overflow to infinity included,
// without relying on the conversion of an out-of-range value.
float roundToSingle(double value);

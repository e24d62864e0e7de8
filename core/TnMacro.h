// A table of texts by name that fills "$name" and "$(name)" placeholders in a text, as error
// messages are built from their codes' texts. The table travels in both forms; the fallback,
// which answers for names the table lacks, is the holder's own and is neither sent nor copied.
#pragma once

#include <functional>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringHash.h"

// Asked for a name the table lacks; true, with `value` filled, when it knows one.
using TnMacroFallback = std::function<bool(const TnString& name, TnString& value)>;

class TnMacro : public TnRecord<TnMacro> {
 public:
  static constexpr int kTypeCode = 98;
  static constexpr const char* kTypeName = "macro";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnMacro::value_)}; }

  TnMacro() = default;
  // A copy starts without a fallback; assignment keeps the target's.
  TnMacro(const TnMacro& other);
  TnMacro& operator=(const TnMacro& other);

  const TnStringHash& value() const { return value_; }

  // Replaces an earlier value of the same name.
  void set(const TnString& name, const TnString& value);
  // The out string, filled, when the name is present; null, with it unchanged, otherwise.
  TnString* get(const TnString& name, TnString& out) const;
  void setFallback(TnMacroFallback fallback);

  // After "$" the name is everything up to the next ")" when a "(" follows (to the end when no
  // ")" does), otherwise the longest run of ASCII letters, digits and "_", possibly empty. A
  // placeholder becomes the table's value, else the fallback's, else nothing. Substituted text
  // is never scanned again, so a value holding "$" is inserted as it stands. `out` may be
  // `text` itself.
  TnString& expand(const TnString& text, TnString& out) const;

 private:
  void appendValueOf(const TnString& name, TnString& result) const;

  TnStringHash value_;
  TnMacroFallback fallback_;
};

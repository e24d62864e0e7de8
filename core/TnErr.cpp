/*
 * Keeps a code and named values; message looks up the code's text with errorText and lets the
 * values expand it into out.
 */
#include "core/TnErr.h"

#include "core/TnErrorTable.h"

TnErr& TnErr::setNumber(int32_t number) {
  number_ = number;
  return *this;
}

TnErr& TnErr::setValue(const TnString& name, const TnString& value) {
  values_.set(name, value);
  return *this;
}

TnString& TnErr::message(TnString& out) const { return values_.expand(errorText(number_), out); }

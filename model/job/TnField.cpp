/*
 * Splits a field's text into a leading comparison sign and a name.
 */
#include "model/job/TnField.h"

#include <cstring>

namespace {

// strchr also matches the string's terminator, so '\0' is ruled out first.
bool isComparison(char c) { return c != '\0' && std::strchr("~=><%*", c) != nullptr; }

}  // namespace

TnField& TnField::setFromText(const TnString& text) {
  if (text.length() > 0 && isComparison(text.charAt(0))) {
    sign_ = text.charAt(0);
    name_.assign(text.cStr() + 1, text.length() - 1);
  } else {
    name_ = text;
  }
  return *this;
}

/*
 * Setters for the intro's values text, each returning the intro for chaining.
 */
#include "core/TnIntro.h"

TnIntro& TnIntro::setValues(const TnString& values) {
  values_ = values;
  return *this;
}

TnIntro& TnIntro::setValues(const char* bytes, int32_t count) {
  values_.assign(bytes, count);
  return *this;
}

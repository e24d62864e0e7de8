/*
 * Holds one option's settings for the parser, which matches arguments against its name and records
 * the value the parse gave it.
 */
#include "core/TnOption.h"

#include <cstring>

TnOption::TnOption(int32_t kind, const TnString& name) : kind_(kind), name_(name) {}

TnOption& TnOption::setName(const TnString& name) {
  name_ = name;
  return *this;
}

TnOption& TnOption::setName(const char* bytes, int32_t count) {
  name_.assign(bytes, count);
  return *this;
}

TnOption& TnOption::setValue(const TnString& value) {
  value_ = value;
  return *this;
}

TnOption& TnOption::setValue(const char* bytes, int32_t count) {
  value_.assign(bytes, count);
  return *this;
}

TnOption& TnOption::setGiven(bool given) {
  given_ = given;
  return *this;
}

int TnOption::matchLength(const TnString& argument) const {
  const int32_t length = argument.length();
  // Only as many bytes as the argument holds are compared, so "lo" matches "logfile" with 2. An
  // empty argument, or one longer than the name, gives 0.
  if (length == 0 || length > name_.length()) return 0;
  return std::memcmp(argument.cStr(), name_.cStr(), static_cast<std::size_t>(length)) == 0 ? length
                                                                                           : 0;
}

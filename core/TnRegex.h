// A regular expression over bytes, on PCRE2: a pattern, a caseless switch, a yes/no match and a
// match that hands back the captured groups. The pattern is compiled afresh for every match, and
// every search runs under limits on its steps (all start positions together, in proportion to
// the subject), its depth and its memory, so that a pathological pattern fails instead of
// hanging or exhausting memory.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "core/TnStringList.h"

class TnRegex {
 public:
  // The only option bit; it maps to PCRE2's caseless option.
  static constexpr int32_t kCaseless = 1;

  explicit TnRegex(const TnString& pattern);

  void setCaseless(bool caseless);

  // Both answer false when the pattern does not compile, when the subject does not match, and
  // when matching hits a limit; errorText() then tells which. The subject may hold NUL bytes.
  bool matches(const TnString& subject);
  // Appends groups 1 and up of the match to `out` (a group that took no part as ""), without
  // clearing it first. Room is kept for 33 groups: with more, the match answers true and
  // appends nothing.
  bool matchGroups(const TnString& subject, TnStringList& out);

  // The message of the last failed compilation or matching error; empty after any other match.
  const TnString& errorText() const { return errorText_; }

 private:
  bool run(const TnString& subject, uint32_t pairs, TnStringList* groups);

  TnString pattern_;
  TnString errorText_;
  int32_t options_ = 0;
};

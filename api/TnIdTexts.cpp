#include "api/TnIdTexts.h"

#include <cstdint>
#include <cstring>

#include "core/TnRangeList.h"

namespace {

constexpr const char* kSeparators = ".:^";

// The two parts around the separator: false when another separator comes first. The second part
// is empty when the separator is absent.
bool splitIdText(const TnString& text, char separator, TnString& first, TnString& second) {
  const char* bytes = text.cStr();
  const int32_t length = text.length();
  int32_t at = 0;
  while (at < length && std::strchr(kSeparators, bytes[at]) == nullptr) ++at;
  if (at < length && bytes[at] != separator) return false;
  first = TnString(bytes, at);
  second = at < length ? TnString(bytes + at + 1, length - at - 1) : TnString();
  return true;
}

// The numbers of a range text, empty when it names more than one id text may append.
void readNumbers(const TnString& text, TnRangeList& numbers) {
  numbers.setFrameLimit(kMaxTypedIds);
  static_cast<void>(numbers.parse(text));
}

// For every job of the first part, one id per number of the second part, or one for the job alone
// when the second part has none; nothing when that would pass kMaxTypedIds.
template <class List, class Id>
void appendNumberedIds(const TnString& text, char separator, List& out) {
  TnString first;
  TnString second;
  if (!splitIdText(text, separator, first, second)) return;
  TnRangeList jobs;
  TnRangeList picks;
  readNumbers(first, jobs);
  readNumbers(second, picks);
  const int64_t perJob = picks.count() > 0 ? picks.count() : 1;
  if (int64_t{jobs.count()} * perJob > kMaxTypedIds) return;
  for (int j = 0; j < jobs.count(); ++j) {
    if (picks.count() == 0) out.append(new Id(jobs.at(j)));
    for (int p = 0; p < picks.count(); ++p) out.append(new Id(jobs.at(j), picks.at(p)));
  }
}

}  // namespace

void parseSubjobSpec(const TnString& text, TnJobIdList& out) {
  appendNumberedIds<TnJobIdList, TnJobId>(text, '.', out);
}

void parseCallbackSpec(const TnString& text, TnCallbackIdList& out) {
  appendNumberedIds<TnCallbackIdList, TnCallbackId>(text, '^', out);
}

void parseWorkSpec(const TnString& text, TnWorkIdList& out) {
  TnString first;
  TnString name;
  if (!splitIdText(text, ':', first, name)) return;
  TnRangeList jobs;
  readNumbers(first, jobs);
  for (int j = 0; j < jobs.count(); ++j) {
    out.append(name.length() > 0 ? new TnWorkId(jobs.at(j), name) : new TnWorkId(jobs.at(j)));
  }
}

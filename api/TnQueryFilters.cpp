/*
 * Splits a value text at tabs, commas and line feeds and makes each non-empty word a field of a
 * new filter.
 */
#include "api/TnQueryFilters.h"

namespace {

bool separatesValues(char c) { return c == '\t' || c == ',' || c == '\n'; }

void appendField(TnFilter& filter, const TnString& word) {
  if (word.length() > 0) filter.fields().append(new TnField(word));
}

}  // namespace

std::unique_ptr<TnFilter> makeFilter(const TnString& name, const TnString& values) {
  if (values.length() == 0) return nullptr;
  auto filter = std::make_unique<TnFilter>(name);
  TnString word;
  for (int32_t i = 0; i < values.length(); ++i) {
    const char c = values.charAt(i);
    if (!separatesValues(c)) {
      word += c;
      continue;
    }
    appendField(*filter, word);
    word.clear();
  }
  // The last word has no separator after it, so it is added here; "a,,b," gives just the fields a
  // and b.
  appendField(*filter, word);
  return filter;
}

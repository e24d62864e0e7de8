/*
 * Expands placeholders by scanning for each "$", copying the text before it, resolving the name
 * with findPlaceholder and appending a value through appendValueOf. The table holds its own copies
 * of the strings, and the fallback stays with the object it was set on.
 */
#include "core/TnMacro.h"

#include <cstring>
#include <utility>

namespace {

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A placeholder's name as [start, end) of the text, and where scanning resumes after it.
struct TnPlaceholder {
  int32_t start;
  int32_t end;
  int32_t resume;
};

// The placeholder whose name begins at `position`, just after its "$", within `end`.
TnPlaceholder findPlaceholder(const char* text, int32_t end, int32_t position) {
  // With no closing ")" the name and the resume point both run to the end, so "$(abc" uses the
  // name "abc". A "$" followed by neither "(" nor a name byte gives an empty name and resumes
  // right after the "$".
  if (position < end && text[position] == '(') {
    const int32_t start = position + 1;
    const void* close = std::memchr(text + start, ')', static_cast<size_t>(end - start));
    if (close == nullptr) return {start, end, end};
    const auto closeAt = static_cast<int32_t>(static_cast<const char*>(close) - text);
    return {start, closeAt, closeAt + 1};
  }
  int32_t nameEnd = position;
  while (nameEnd < end && isNameByte(text[nameEnd])) ++nameEnd;
  return {position, nameEnd, nameEnd};
}

}  // namespace

TnMacro::TnMacro(const TnMacro& other) : TnRecord<TnMacro>(other), value_(other.value_) {}

TnMacro& TnMacro::operator=(const TnMacro& other) {
  value_ = other.value_;
  return *this;
}

void TnMacro::set(const TnString& name, const TnString& value) {
  auto* copy = new TnString(value);
  // When insertCopy returns false the copy was not taken, so it is deleted here.
  if (!value_.insertCopy(copy, name)) delete copy;
}

TnString* TnMacro::get(const TnString& name, TnString& out) const {
  const TnString* found = value_.find(name);
  if (found == nullptr) return nullptr;
  out = *found;
  return &out;
}

void TnMacro::setFallback(TnMacroFallback fallback) { fallback_ = std::move(fallback); }

TnString& TnMacro::expand(const TnString& text, TnString& out) const {
  // Building into a separate string and moving it into out only at the end keeps bytes valid when
  // out is text itself. With user set to "ann", "hi $user!" gives "hi ann!".
  TnString result;
  const char* bytes = text.cStr();
  const int32_t end = text.length();
  int32_t position = 0;
  while (position < end) {
    const void* dollar = std::memchr(bytes + position, '$', static_cast<size_t>(end - position));
    const int32_t stop =
        dollar != nullptr ? static_cast<int32_t>(static_cast<const char*>(dollar) - bytes) : end;
    result.append(bytes + position, stop - position);
    if (stop == end) break;
    const TnPlaceholder placeholder = findPlaceholder(bytes, end, stop + 1);
    appendValueOf(TnString(bytes + placeholder.start, placeholder.end - placeholder.start), result);
    position = placeholder.resume;
  }
  out = std::move(result);
  return out;
}

void TnMacro::appendValueOf(const TnString& name, TnString& result) const {
  if (const TnString* found = value_.find(name)) {
    result += *found;
    return;
  }
  TnString answer;
  // If no fallback is set, or the fallback returns false, nothing is appended and the placeholder
  // simply vanishes.
  if (fallback_ && fallback_(name, answer)) result += answer;
}

// Path maps (definition texts with the sections "direct" and "logical") and the translation of
// a path between two maps. The input is the map text, then a NUL byte and the path.
#include <cstring>

#include "config/TnPath.h"
#include "config/TnPathmap.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The writer puts keys and values bare after "key=", so only a plain word reads back as it
// was: no blank, no byte that is a token of its own, no reference, nothing unprintable, and
// not empty, since a line break right after the "=" joins the next line to the value.
bool plainWord(const TnString& text) {
  if (text.length() == 0) return false;
  for (int32_t i = 0; i < text.length(); ++i) {
    const char c = text.charAt(i);
    if (c <= ' ' || c > '~' || std::strchr(":[]={}\\\"#$", c) != nullptr) return false;
  }
  return true;
}

bool allPlain(const TnStringHash& map) {
  TnStringList keys;
  map.keys(keys);
  for (int i = 0; i < keys.count(); ++i) {
    if (!plainWord(*keys.at(i)) || !plainWord(*map.find(*keys.at(i)))) return false;
  }
  return true;
}

bool sameMap(const TnStringHash& a, const TnStringHash& b) {
  if (a.count() != b.count()) return false;
  TnStringList keys;
  a.keys(keys);
  for (int i = 0; i < keys.count(); ++i) {
    const TnString* other = b.find(*keys.at(i));
    if (other == nullptr || *other != *a.find(*keys.at(i))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  const auto* nul = static_cast<const char*>(std::memchr(bytes, 0, size));
  const size_t mapLength = nul != nullptr ? static_cast<size_t>(nul - bytes) : size;
  const TnString pathText =
      nul != nullptr ? TnString(nul + 1, static_cast<int32_t>(size - mapLength - 1)) : TnString();

  TnPathmap first;
  first.parseBytes(bytes, static_cast<int32_t>(mapLength));
  if (allPlain(first.directMap()) && allPlain(first.logicalMap())) {
    TnPathmap second;
    second.parse(first.text());
    FUZZ_CHECK(sameMap(first.directMap(), second.directMap()));
    FUZZ_CHECK(sameMap(first.logicalMap(), second.logicalMap()));
  }

  TnPath path(pathText);
  TnPathmap empty;
  TnString result;
  path.translate(result, first, empty);
  path.translate(result, empty, first);
  path.translate(result, first, first);
  path.remainderAfter(pathText, path.kind());
  path.makeAbsolute(pathText);
  parentDirectory(pathText, 2);
  return 0;
}

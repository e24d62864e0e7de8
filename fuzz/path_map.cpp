// Path maps (definition texts with the sections "direct" and "logical") and the translation of
// a path between two maps. The input is the map text, then a NUL byte and the path.
#include <cstring>

#include "config/TnPath.h"
#include "config/TnPathmap.h"
#include "fuzz/FuzzSupport.h"

namespace {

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
  // A text holds only printable bytes once read, and every such map reads back from its text.
  TnPathmap second;
  second.parse(first.text());
  FUZZ_CHECK(sameMap(first.directMap(), second.directMap()));
  FUZZ_CHECK(sameMap(first.logicalMap(), second.logicalMap()));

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

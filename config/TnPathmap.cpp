#include "config/TnPathmap.h"

#include "config/TnConfig.h"
#include "config/TnDefinitionFile.h"
#include "core/TnStringList.h"

namespace {

void putEntry(TnStringHash& map, const TnString& key, const TnString& value) {
  auto* copy = new TnString(value);
  if (!map.insertCopy(copy, key)) delete copy;
}

void copySection(const TnDefinitionFile& file, const char* name, TnStringHash& map) {
  const TnConfig* section = file.section(name);
  if (section == nullptr) return;
  TnStringList keys;
  section->keys(keys);
  for (int32_t i = 0; i < keys.count(); ++i)
    putEntry(map, *keys.at(i), section->value(*keys.at(i)));
}

void appendLines(const TnStringHash& map, TnString& out) {
  TnStringList keys;
  map.keys(keys);
  for (int32_t i = 0; i < keys.count(); ++i) {
    out += *keys.at(i);
    out += "=";
    out += map.find(*keys.at(i));
    out += "\n";
  }
}

}  // namespace

TnPathmap::TnPathmap(const TnString& path) { readFile(path); }

void TnPathmap::parse(const TnString& text) {
  TnDefinitionFile file;
  file.parse(text);
  takeEntries(file);
}

void TnPathmap::parseBytes(const char* bytes, int32_t count) {
  if (bytes == nullptr || count <= 0) return;
  parse(TnString(bytes, count));
}

void TnPathmap::readFile(const TnString& path) { takeEntries(TnDefinitionFile(path)); }

void TnPathmap::takeEntries(const TnDefinitionFile& file) {
  copySection(file, "direct", direct_);
  copySection(file, "logical", logical_);
}

TnString TnPathmap::text() const {
  TnString out("[direct]\n");
  appendLines(direct_, out);
  out += "[logical]\n";
  appendLines(logical_, out);
  return out;
}

void TnPathmap::setDirect(const TnString& prefix, const TnString& replacement) {
  putEntry(direct_, prefix, replacement);
}

void TnPathmap::setLogical(const TnString& name, const TnString& prefix) {
  putEntry(logical_, name, prefix);
}

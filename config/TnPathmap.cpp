#include "config/TnPathmap.h"

#include <cstring>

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

bool isPrintableWordByte(char c) { return c > ' ' && c <= '~'; }

// A bare key is one word: no byte that the definition text reads as a token of its own or as the
// start of a block, string or comment.
bool isBareKeyByte(char c) {
  return isPrintableWordByte(c) && std::strchr(":[]={}\\\"#", c) == nullptr;
}

// A bare value is joined again from its tokens, so the marks may stay; blocks, strings, comments
// and references may not.
bool isBareValueByte(char c) {
  return isPrintableWordByte(c) && std::strchr("{\"#$", c) == nullptr;
}

template <class ByteTest>
bool isBare(const TnString& text, ByteTest isBareByte) {
  if (text.length() == 0) return false;
  for (int32_t i = 0; i < text.length(); ++i) {
    if (!isBareByte(text.charAt(i))) return false;
  }
  return true;
}

// The text as tokens that join back into it: each run of bytes other than '}' in a block, except
// the backslashes that end the run (a block cannot end in one, since "\}" stands for '}'), which
// follow it as tokens of their own, as each '}' does.
void appendBlocks(TnString& out, const TnString& text) {
  const char* bytes = text.cStr();
  const int32_t length = text.length();
  if (length == 0) out += "{}";
  for (int32_t at = 0; at < length;) {
    if (bytes[at] == '}') {
      out += '}';
      ++at;
      continue;
    }
    int32_t runEnd = at;
    while (runEnd < length && bytes[runEnd] != '}') ++runEnd;
    int32_t blockEnd = runEnd;
    while (blockEnd > at && bytes[blockEnd - 1] == '\\') --blockEnd;
    if (blockEnd > at) {
      out += '{';
      out.append(bytes + at, blockEnd - at);
      out += '}';
    }
    out.append(bytes + blockEnd, runEnd - blockEnd);
    at = runEnd;
  }
}

void appendKey(TnString& out, const TnString& key) {
  if (isBare(key, isBareKeyByte)) {
    out += key;
  } else {
    appendBlocks(out, key);
  }
}

// A '$' of the value is written as the reference ${$}, so that reading does not expand it.
void appendValue(TnString& out, const TnString& value) {
  if (isBare(value, isBareValueByte)) {
    out += value;
  } else {
    appendBlocks(out, value.replaceAll("$", "${$}"));
  }
}

void appendLines(const TnStringHash& map, TnString& out) {
  TnStringList keys;
  map.keys(keys);
  for (int32_t i = 0; i < keys.count(); ++i) {
    appendKey(out, *keys.at(i));
    out += "=";
    appendValue(out, *map.find(*keys.at(i)));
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

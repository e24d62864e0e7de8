// Helpers for tests of the binary and text forms: bytes from hexadecimal text, a record's
// bytes, and whole-document reads, the text form's by either of its paths.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TnPack.h"
#include "core/TnString.h"
#include "core/TnTextElement.h"
#include "core/TnTextReader.h"

// Bytes from hexadecimal text such as "00 01 ff"; blanks separate nothing but are skipped.
inline std::vector<unsigned char> hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += text[i] == ' ' ? 1 : 2) {
    if (text[i] != ' ') {
      bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
  }
  return bytes;
}

inline std::vector<unsigned char> bytesOf(const TnBytes& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  return {b, b + bytes.length()};
}

// The whole document: the version word and the fields.
inline std::vector<unsigned char> packed(const TnPack& record) {
  return bytesOf(record.toBinary());
}

// The fields alone, as a nested record carries them.
inline std::vector<unsigned char> packedFields(const TnPack& record) {
  return bytesOf(record.packBinaryFields());
}

// The text form as it is written.
inline std::string textOf(const TnPack& record) { return std::string(record.toText().view()); }

inline int readBinary(TnPack& record, const std::vector<unsigned char>& bytes) {
  return record.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
}

inline int readBinary(TnPack& record, const TnBytes& bytes) {
  return record.fromBinary(bytes.data(), bytes.length());
}

inline int readBinary(TnPack& record, const std::string& hexText) {
  return readBinary(record, hex(hexText));
}

// A text document as it stands.
inline int readText(TnPack& record, const std::string& text) {
  return record.fromText(text.data(), static_cast<int64_t>(text.size()));
}

// A text document read from its whole tree, parsed first: what fromText gives, by the path that
// reads no list element before the text has been parsed.
inline int readTextFromWholeTree(TnPack& record, const std::string& text) {
  TnTextTree tree;
  if (tree.parse(text.data(), static_cast<int64_t>(text.size())) != TnTextTree::Parse::kParsed) {
    return kReadMalformedText;
  }
  return readTextDocument(tree, record);
}

// Whether fromText of the text into the list keeps the elements it read ahead while parsing;
// otherwise it reads the text again, from the whole tree.
inline bool keepsElementsReadAhead(const TnPack& list, const std::string& text) {
  TnTextTree tree;
  const int64_t charge = list.textItemCharge();
  return charge > 0 &&
         tree.parseReadingItems(text.data(), static_cast<int64_t>(text.size()), list, charge) ==
             TnTextTree::Parse::kParsed &&
         tree.itemsFit(charge);
}

// A text as record files hold it: the version and the record under one parent.
inline std::string wrapped(const std::string& text) { return "<pack>\n" + text + "\n</pack>"; }

inline int readRecordText(TnPack& record, const std::string& text) {
  return readText(record, wrapped(text));
}

// The fields of a record's fields as packedFields gives them, each whole (header and payload;
// nested records whole, not split), in the order they stand.
inline std::vector<std::vector<unsigned char>> splitFields(
    const std::vector<unsigned char>& fields) {
  const auto net32 = [&fields](size_t at) {
    return static_cast<size_t>(fields[at]) << 24 | static_cast<size_t>(fields[at + 1]) << 16 |
           static_cast<size_t>(fields[at + 2]) << 8 | fields[at + 3];
  };
  std::vector<std::vector<unsigned char>> split;
  for (size_t at = 0; at + 4 <= fields.size();) {
    const size_t start = at;
    const int kind = fields[at + 3];
    at += 4;
    if (kind == kKindInt || kind == kKindFloat) {
      at += 4;
    } else if (kind == kKindChar || kind == kKindBool) {
      at += 1;
    } else if (kind == kKindString) {
      at += 4 + net32(at);
    } else {
      at += 8 + net32(at + 4);
    }
    split.emplace_back(fields.begin() + static_cast<std::ptrdiff_t>(start),
                       fields.begin() + static_cast<std::ptrdiff_t>(std::min(at, fields.size())));
  }
  return split;
}

// The tags of the fields, in the order they stand.
inline std::vector<int> fieldTags(const std::vector<unsigned char>& fields) {
  std::vector<int> tags;
  for (const std::vector<unsigned char>& field : splitFields(fields)) {
    tags.push_back(field[0] << 8 | field[1]);
  }
  return tags;
}

// A string of the bytes, NUL bytes included.
inline TnString tn(const std::string& bytes) {
  return TnString(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The string's bytes, NUL bytes included.
inline std::string str(const TnString& s) { return {s.cStr(), static_cast<size_t>(s.length())}; }

// How one host of the farm names shared files: logical names to the path prefixes they stand
// for on that host, and path prefixes to the prefixes that replace them there. A job and an
// assignment carry one; TnPath translates between two. The map owns both tables.
//
// Its text is a definition file whose section "direct" fills the direct map and whose section
// "logical" fills the logical map; other sections are ignored. A key holding ':' or a backslash
// is written in braces there, since those characters are tokens of their own.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringHash.h"

class TnDefinitionFile;

class TnPathmap : public TnRecord<TnPathmap> {
 public:
  static constexpr int kTypeCode = 154;
  static constexpr const char* kTypeName = "pathmap";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "logical_map", &TnPathmap::logical_),
                      tnField(2, "direct_map", &TnPathmap::direct_)};
  }

  TnPathmap() = default;
  // Reads the path-map file; a missing file gives empty maps.
  explicit TnPathmap(const TnString& path);

  // Adds the entries of a path-map text; an entry replaces one of the same key, and nothing is
  // removed first.
  void parse(const TnString& text);
  void parseText(const TnString& text) { parse(text); }
  void parseBytes(const char* bytes, int32_t count);
  // The same for a file; a missing file adds nothing.
  void readFile(const TnString& path);

  // "[direct]", its "key=value" lines, "[logical]" and its lines, in slot order. A key or value
  // that one bare word would not give back (a blank, a mark such as ':' or a backslash, a quote,
  // a brace, '#', '$', nothing at all) is written as blocks and marks that join back into it,
  // with each '$' as ${$}: C:\proj becomes {C:\proj}, C:\ becomes {C:}\. Bytes outside
  // printable ASCII (other than TAB, CR and LF) cannot be carried: the reader drops them.
  TnString text() const;

  const TnStringHash& logicalMap() const { return logical_; }
  TnStringHash& logicalMap() { return logical_; }
  const TnStringHash& directMap() const { return direct_; }
  TnStringHash& directMap() { return direct_; }
  bool hasEntries() const { return logical_.count() > 0 || direct_.count() > 0; }
  // Store a copy of the value under the key, replacing an entry of the same key.
  void setDirect(const TnString& prefix, const TnString& replacement);
  void setLogical(const TnString& name, const TnString& prefix);

 private:
  void takeEntries(const TnDefinitionFile& file);

  TnStringHash logical_;
  TnStringHash direct_;
};

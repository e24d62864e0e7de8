// A definition file: a sectioned text of key = value entries, read into a table of sections that
// it owns. A header [a, node[1-3]] names sections through the frame-range expansion and may name
// parents after a ':', whose entries are copied in. Values refer to other values with $key,
// ${key}, $section.key and $self.key, and ${$} (quoted, since '{' opens a block) stands for a
// '$'; the references of the sections a parse creates are expanded once that parse has read the
// whole text. The tokens of a key up to its '=' join into one key: {C:}\ = /c gives the key C:\,
// which no single block can hold.
//
// A text cannot make a parse loop or run away with memory: a reference that leads back to a key
// being expanded yields nothing, an expansion that grows beyond its limits leaves its value as
// written, a header naming too many sections names none, and a text that would store more than
// the parse's budget is read up to that point. Each cut is reported with a "WARNING: " line in
// the log; a missing parent is reported on standard error.
#pragma once

#include <cstdint>

#include "config/TnConfig.h"
#include "config/TnConfigHash.h"
#include "core/TnBase.h"
#include "core/TnBaseList.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

// One token of a definition text. Marks are the bytes that shape the text (line breaks, ':', '[',
// ']', '=', '}', backslash, and the double quotes around a string); words and the contents of
// blocks and strings are text, so a block holding "=" is never taken for the '=' of an entry.
struct TnDefinitionToken {
  enum class Kind { mark, word, text };

  bool isMark(char c) const {
    return kind == Kind::mark && text.length() == 1 && text.charAt(0) == c;
  }
  bool isLineBreak() const { return isMark('\n') || isMark('\r'); }

  TnString text;
  Kind kind = Kind::word;
};

using TnDefinitionTokens = TnBaseList<TnDefinitionToken>;

struct TnDefinitionParse;
struct TnReferenceExpansion;

class TnDefinitionFile : public TnBase {
 public:
  static constexpr int kTypeCode = 80;

  // The most sections one header may name, and the most bytes one parse may store (keys,
  // values and a fixed cost per entry and per section, parents' copies included). Every line
  // after a header is stored once per section it names, so a short hostile file could otherwise
  // cost seconds and hundreds of megabytes; ten thousand still covers a section per frame.
  static constexpr int32_t kMaxHeaderSections = 10'000;
  static constexpr int64_t kMaxParseBytes = int64_t{64} << 20;
  // Limits of one value's expansion: nesting of qualified references, references followed,
  // and bytes that the expansion may add to the value. A parse follows at most
  // kMaxParseReferences references in all.
  static constexpr int32_t kMaxReferenceDepth = 64;
  static constexpr int32_t kMaxValueReferences = 10'000;
  static constexpr int64_t kMaxReferenceBytes = int64_t{4} << 20;
  static constexpr int64_t kMaxParseReferences = 1'000'000;

  TnDefinitionFile() = default;
  // Reads and parses the file; a missing or empty file gives no sections.
  explicit TnDefinitionFile(const TnString& path);
  ~TnDefinitionFile() override = default;

  int typeCode() const override { return kTypeCode; }

  // Adds the sections and entries of the text, starting with the current section "localhost",
  // then expands the references of the sections this call created.
  void parse(const TnString& text);

  TnConfig* section(const TnString& name) const;
  // Appends the section names in slot order; the list is not emptied first.
  void sectionNames(TnStringList& names) const;
  // Every section as "[name]" and its entries as "key = 'value'", to standard output.
  void print() const;
  TnConfigHash copySections() const;
  // Empties the table without deleting the sections, which the caller already holds elsewhere.
  void releaseSections();

  // The steps of parsing. Tokens of a whole text (after dropping unprintable bytes):
  static void tokenize(const TnString& text, TnDefinitionTokens& tokens);
  // Tokens of a value: blank runs, '.', '{', '}', backslash, '$', CR, and words.
  static void tokenizeValue(const TnString& value, TnStringList& tokens);
  // $self and $this (also after "${") become $ and the section's name.
  static TnString bindSelf(const TnString& sectionName, const TnString& value);
  // The value with its references replaced: $_ and $key from the current section, $s._ and
  // $s.key from section s, whose value is expanded again with s as its self section; ${$}
  // gives '$'.
  TnString expandReferences(const TnConfig& current, const TnConfig& self,
                            const TnString& value) const;

 private:
  TnConfig* ensureSection(TnDefinitionParse& run, const TnString& name);
  static bool setEntry(TnDefinitionParse& run, TnConfig& target, const TnString& key,
                       const TnString& value);
  void readHeader(TnDefinitionParse& run);
  void copyParents(TnDefinitionParse& run, const TnString& header);
  bool readEntry(TnDefinitionParse& run);
  static TnString readValue(TnDefinitionParse& run);
  void expandCreated(TnDefinitionParse& run);
  void expandValue(TnReferenceExpansion& expansion, const TnConfig& current, const TnConfig& self,
                   const TnString& value, TnString& out) const;
  bool expandQualified(TnReferenceExpansion& expansion, const TnConfig& current,
                       const TnConfig& referenced, const TnString& key, TnString& out) const;
  bool expandWhole(TnReferenceExpansion& expansion, const TnConfig& current, const TnConfig& self,
                   const TnString& value, const TnString& where, TnString& out) const;

  TnConfigHash sections_;
};

// The option set of every key = value file (tn.conf, .tn.conf, job.conf, a definition-file
// section): a table of option names to values that it owns, with the parser of the text, the
// writer of it, and the merge of the options into a template file. It also travels as a record.
//
// Text rules: blanks are TAB, CR and SP; '#' comments to the end of the line; '[' ... ']' is
// skipped; an entry is a name, '=' and a value that is quoted ('...' or "..." to the line end),
// braced ({...}, nesting counted, spanning lines) or a bare ASCII word. Malformed text yields
// fewer entries and never an error. A name or value that none of these forms carries whole
// (a CR, both quotes and unbalanced braces, a name with '=' or '#') is written, and read, in
// the escaped form of config/TnEscapedText.h: \"a\rb \"c\" 'd' \x7B".
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"

class TnConfig : public TnRecord<TnConfig> {
 public:
  static constexpr int kTypeCode = 50;
  static constexpr const char* kTypeName = "config";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "address", &TnConfig::address_),
                      tnField(0, "options", &TnConfig::options_),
                      tnField(2, "name", &TnConfig::name_)};
  }

  TnConfig() = default;
  // Reads the file; isLoaded tells whether it could be opened.
  explicit TnConfig(const TnString& path);
  // Copies address, name and options; the copy starts with no text and not loaded.
  TnConfig(const TnConfig& other);
  // Copies address, name and options; this set keeps its own text and loaded flag.
  TnConfig& operator=(const TnConfig& other);
  ~TnConfig() override = default;

  // Reads the whole file and parses it into the options already present. A file that cannot
  // be opened leaves the options as they are and the set not loaded. The file's text, and the
  // values read from it, are secure: wiped when freed. So are values parsed from a secure text.
  void readFile(const TnString& path);
  // Takes the text, marks the set loaded and parses it; always true.
  bool parseText(const TnString& text);
  // Parses the text taken last, from the read position to its end.
  void parse();
  bool isLoaded() const { return loaded_; }

  // The value, or an empty string that stays valid while the set is unchanged.
  const TnString& value(const TnString& key) const;
  const TnString& value(const char* key) const;
  bool has(const TnString& key) const;
  void setValue(const TnString& key, const TnString& value);
  bool remove(const TnString& key);
  // Empties the list, then fills it with the option names in slot order.
  void keys(TnStringList& list) const;
  int32_t count() const { return options_.count(); }
  // True when every option of the other set has the same value here (absent reads as "").
  bool equals(const TnConfig& other) const;
  void merge(const TnConfig& other);

  const TnString& name() const { return name_; }
  TnConfig& setName(const TnString& name);
  const TnAddress& address() const { return address_; }
  TnConfig& setAddress(const TnAddress& address);

  // One line "name = value" per option, in slot order.
  TnString text() const;
  // The template's lines with each known option's line set to its current value, other settings
  // commented out, and the options the template lacks appended in name order. What it writes
  // reads back to exactly these options: a live line from which the reader takes a setting is
  // never kept as it stands. Comment lines, blank lines and live lines that read as no setting
  // are kept.
  TnString mergeIntoTemplate(const TnString& templateText) const;
  // The lines of a template as the merge takes them, each without its LF. A line ends at the LF
  // where the reader ends what it reads on it, so that no entry is cut in two. A commented-out
  // line is read as it would be without its leading comment marks; what it reads takes in the
  // comment lines after it only when it ends among them, its braces and any section header before
  // it closed there, as the merge comments out a setting that spans lines. Otherwise it ends at
  // its own LF, as the comment does. Each byte of the text is read a bounded number of times.
  static void templateLines(const TnString& text, TnStringList& lines);

  // How a search judges the values of one setting: `passes` judges a value as the reader takes
  // it, and `mayPassIn` a whole text at once, erring only towards true: no value read from a
  // text for which it is false passes.
  struct ValueTest {
    bool (*passes)(const TnString& value);
    bool (*mayPassIn)(const TnString& text);
  };
  // The setting read from `at` as a line of settings is read once its leading blanks and comment
  // marks are passed over: blanks, section headers and keys cut short by a '#' are passed on the
  // way to the first key of the line. True with the key and its value; false when the line holds
  // none.
  static bool readSettingAt(const TnString& text, int32_t at, TnString& key, TnString& value);
  // True when a setting `name` in the text may have a value that passes the test, commented out
  // or not: the setting read by readSettingAt from the start of every line, from every '#' and
  // from the name as it stands wherever it appears (after a note, inside another value), so that
  // the name counts in every spelling the reader takes and a braced value spans the lines it
  // holds. The search reads within an allowance of reads per byte of the text, which shortcuts
  // that change no answer keep almost every text within; a text whose reading would pass it is
  // in doubt and answered by `mayPassIn`. For judging a file by everything it holds, not only by
  // the setting a reader would take from it.
  static bool textHasSetting(const TnString& text, const TnString& name, const ValueTest& test);
  // As mergeIntoTemplate with the file's text; a missing file is an empty template.
  TnString mergeIntoTemplateFile(const TnString& templatePath) const;
  // "items: N", then "index: name=value" per option in name order, to standard output.
  void print() const;
  // The local host name; "" when the system cannot tell it.
  static TnString hostName();

  // The cursor over the text being parsed. Outside the text the current byte is 0.
  bool atEnd() const { return position_ >= parsedLength_; }
  char currentChar() const { return atEnd() ? '\0' : parsed_[position_]; }
  char nextChar();

 private:
  void takeText(const TnString& text);
  // Reads the text where it lies, without a copy. REQUIRES: the text outlives the reading.
  void readInPlace(const TnString& text);
  void skipBlanks();
  void skipThrough(char end);
  // One step of the parse from the cursor: a blank, a comment through its LF, a section header
  // through its ']', or an entry. True when an entry was read into `key` and `value`.
  bool readStep(TnString& key, TnString& value);
  // Passes over a blank, a comment or a section header; false, with the cursor unmoved, when an
  // entry starts at the cursor.
  bool skipOutsideEntry();
  // The value after an entry's '=', and the rest of its line; the cursor ends past the entry's
  // LF, or at the end of the text.
  void readEntryValue(TnString& value);
  // The value alone: true when it ended at its line's LF. The cursor ends past the value and the
  // byte that ended it.
  bool readValue(TnString& value);
  // Passes over a line's leading blanks and comment marks, so that a commented-out setting reads
  // as the setting would.
  void skipCommentMarks();
  // Steps to the end of the line as the parse does. True with the entry read on it in `key` and
  // `value`; the cursor ends past the LF that ends the line, or at the end of the text.
  bool readToLineEnd(TnString& key, TnString& value);
  // The same up to the key of the entry on the line: true with the cursor past its '='.
  bool readKeyOnLine(TnString& key);
  // readSettingAt over the text being read: the cursor ends where the reading ends.
  bool readSettingFrom(int32_t at, TnString& key, TnString& value);
  // True when the template's last line reads otherwise once the merge ends it with an LF, or an
  // entry written after that LF does not read as its own: a '=' that ends the text starts an
  // entry, a braced value or a section header still open takes in the LF and what follows.
  static bool endsOpen(const TnString& line);
  // An entry's key: true with the cursor past its '=' and the value's text ahead. False too, with
  // the cursor where reading stopped, once the key would hold more than `most` bytes.
  bool readKey(TnString& key, int32_t most = INT32_MAX);
  void readQuoted(char quote, TnString& value, bool& endedAtLineFeed);
  void readBraced(TnString& value);
  void readBare(TnString& value, bool& endedAtLineFeed);
  // Appends an escaped text that starts at the cursor, moving past it; false when none starts.
  // Reading stops once the text holds more than `most` bytes.
  bool readEscapedPart(TnString& text, int32_t most = INT32_MAX);
  // The merge of one line of a template: the name scan's settings, then the setting the reader
  // takes from a live line that the scan left as it stands.
  bool mergeLine(const TnString& line, TnStringHash& written, TnString& out) const;
  void mergeReadSetting(const TnString& line, const TnString& key, TnStringHash& written,
                        TnString& out) const;
  // Writes the option's line unless `written` already names it, and names it there.
  void writeOptionOnce(const TnString& name, TnStringHash& written, TnString& out) const;
  // The options no line of the template took, in name order under their heading.
  void appendOptionsNotWritten(const TnStringHash& written, TnString& out) const;

  // The cutter of templateLines and the search of textHasSetting, which read with this class's
  // reader.
  class TemplateCutter;
  class SettingSearch;

  TnAddress address_;
  TnString name_;
  TnStringHash options_;
  int32_t position_ = 0;
  TnString raw_;
  bool loaded_ = false;
  TnString empty_;
  const char* parsed_ = nullptr;
  int32_t parsedLength_ = 0;
};

// A value as the configuration text writes it, in a form that reads back as it stands: in braces
// when it holds a line break, in double quotes when it holds a blank, bare otherwise, as long as
// that form gives it back; else in single quotes, double quotes or braces, whichever does (for a
// value whose braces close in order); else escaped.
TnString formatConfigValue(const TnString& value);
// A name as the configuration text writes it: as it stands, unless it holds a blank, a line
// break, '#' or '=', or starts as a section header or an escaped text would; then escaped.
TnString formatConfigKey(const TnString& key);

// The whole file as a text-mode read gives it: each CR LF pair becomes LF. False, with `text`
// unchanged, when the file cannot be read. Configuration files may hold passwords (drive maps,
// accounts), so the text comes back secure and every buffer that held it is wiped when freed.
bool readConfigTextFile(const TnString& path, TnString& text);
// The same for a path that fileStatus has just found to be no folder: it is not examined again.
bool readExaminedConfigTextFile(const TnString& path, TnString& text);

#include "config/TnConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/TnEscapedText.h"
#include "core/TnFiles.h"
#include "platform/PlatformNet.h"

namespace {

constexpr const char* kNotIncludedLine = "# these are not included in the template";
constexpr int kHostNameBytes = 1024;

bool isBlank(char c) { return c == '\t' || c == '\r' || c == ' '; }

bool endsBareValue(char c) {
  return c == '#' || c == '\r' || c == '\n' || c == '\t' || c == ' ' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// True when the line that starts at `at` reads as nothing but a comment: it opens one, or it is
// blank.
bool readsAsComment(const char* at, const char* end) {
  while (at < end && isBlank(*at)) ++at;
  return at == end || *at == '#' || *at == '\n';
}

// Where the line that holds `at` ends: past its LF, or at the end of the text.
int32_t lineAfter(const char* text, int32_t length, int32_t at) {
  const void* lineFeed = std::memchr(text + at, '\n', static_cast<size_t>(length - at));
  return lineFeed == nullptr ? length
                             : static_cast<int32_t>(static_cast<const char*>(lineFeed) - text) + 1;
}

void writeOut(const TnString& text) {
  std::fwrite(text.cStr(), 1, static_cast<size_t>(text.length()), stdout);
}

// A line of a template, which may hold a password: wiped when freed.
void appendSecureLine(TnStringList& lines, const char* bytes, int32_t count) {
  auto* line = new TnString();
  line->setSecure(true);
  line->assign(bytes, count);
  lines.append(line);
}

// The next setting that the merge finds in a template's line from `at` on: a lower-case letter
// starts a name, which runs to '.', '=' or the end of the line with SP and TAB dropped. True
// with the name in `name` and `at` just past its '='; false when the line holds no further
// setting (a name that ends at '.' or at the end of the line ends the scan).
bool nextSettingName(const TnString& line, int32_t& at, TnString& name) {
  const char* bytes = line.cStr();
  const int32_t length = line.length();
  while (at < length && !isLowerLetter(bytes[at])) ++at;
  name.clear();
  while (at < length && bytes[at] != '.' && bytes[at] != '=') {
    if (bytes[at] != ' ' && bytes[at] != '\t') name.appendChar(bytes[at]);
    ++at;
  }
  if (at >= length || bytes[at] == '.') return false;
  ++at;
  return true;
}

// Which of the reader's forms gives the value back as it stands.
bool readsBare(const TnString& value) {
  const char* bytes = value.cStr();
  const int32_t length = value.length();
  if (length > 0 && (bytes[0] == '\'' || bytes[0] == '"' || bytes[0] == '{')) return false;
  if (startsEscapedText(bytes, bytes + length)) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (endsBareValue(bytes[i])) return false;
  }
  return true;
}

bool readsQuoted(const TnString& value, char quote) {
  return !value.containsChar(quote) && !value.hasLineBreak();
}

bool bracesCloseInOrder(const TnString& value) {
  int32_t depth = 0;
  for (int32_t i = 0; i < value.length(); ++i) {
    const char c = value.charAt(i);
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// The braced form drops CR.
bool readsBraced(const TnString& value) {
  return !value.containsChar('\r') && bracesCloseInOrder(value);
}

bool hasBlank(const TnString& value) { return value.containsChar(' ') || value.containsChar('\t'); }

void appendEnclosed(TnString& out, char open, const TnString& value, char close) {
  out += open;
  out += value;
  out += close;
}

// The form the text has always used for the value, when the reader gives the value back from it.
bool appendUsualForm(TnString& out, const TnString& value) {
  if (value.hasLineBreak()) {
    if (!readsBraced(value)) return false;
    appendEnclosed(out, '{', value, '}');
  } else if (hasBlank(value)) {
    if (!readsQuoted(value, '"')) return false;
    appendEnclosed(out, '"', value, '"');
  } else {
    if (!readsBare(value)) return false;
    out += value;
  }
  return true;
}

// Another plain form that gives the value back, for a value whose braces close in order (so that
// its line stays one line to a template's line cutter).
bool appendOtherPlainForm(TnString& out, const TnString& value) {
  if (!bracesCloseInOrder(value)) return false;
  if (readsQuoted(value, '\'')) {
    appendEnclosed(out, '\'', value, '\'');
  } else if (readsQuoted(value, '"')) {
    appendEnclosed(out, '"', value, '"');
  } else if (readsBraced(value)) {
    appendEnclosed(out, '{', value, '}');
  } else {
    return false;
  }
  return true;
}

// The file read by `read`, as a text-mode read gives it.
bool readConfigText(const TnString& path, TnString& text,
                    bool (*read)(const TnString& path, TnString& out)) {
  TnString raw;
  raw.setSecure(true);
  if (!read(path, raw)) return false;
  TnString translated;
  translated.setSecure(true);
  const char* bytes = raw.cStr();
  int32_t runStart = 0;
  for (int32_t i = 0; i + 1 < raw.length(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
      translated.append(bytes + runStart, i - runStart);
      runStart = i + 1;
    }
  }
  translated.append(bytes + runStart, raw.length() - runStart);
  text = translated;
  return true;
}

void appendConfigValue(TnString& out, const TnString& value) {
  if (!appendUsualForm(out, value) && !appendOtherPlainForm(out, value)) {
    appendEscapedText(out, value);
  }
}

bool sameOptions(const TnConfig& one, const TnConfig& other) {
  return one.count() == other.count() && one.equals(other) && other.equals(one);
}

// A line that spans lines (a braced value) is commented out on each of them, so that no part of
// it reads as a setting of its own.
void appendCommentedOut(TnString& out, const TnString& line) {
  out += "#";
  out += line.replaceAll("\n", "\n#");
  out += "\n";
}

// The value is formatted straight into `out`, so that no other buffer holds it.
void appendOptionLine(TnString& out, const TnString& name, const TnString& value) {
  out += formatConfigKey(name);
  out += " = ";
  appendConfigValue(out, value);
  out += "\n";
}

// True when the line is the option's line as the merge writes it, without its LF.
bool isOptionLine(const TnString& line, const TnString& name, const TnString& value) {
  TnString written;
  written.setSecure(true);
  appendOptionLine(written, name, value);
  return written.length() == line.length() + 1 &&
         std::memcmp(written.cStr(), line.cStr(), static_cast<size_t>(line.length())) == 0;
}

}  // namespace

TnString formatConfigValue(const TnString& value) {
  TnString text;
  text.setSecure(value.isSecure());
  appendConfigValue(text, value);
  return text;
}

TnString formatConfigKey(const TnString& key) {
  const char* bytes = key.cStr();
  const int32_t length = key.length();
  bool bare = !(length > 0 && bytes[0] == '[') && !startsEscapedText(bytes, bytes + length);
  for (int32_t i = 0; bare && i < length; ++i) {
    const char c = bytes[i];
    bare = !isBlank(c) && c != '\n' && c != '#' && c != '=';
  }
  if (bare) return key;
  TnString text;
  appendEscapedText(text, key);
  return text;
}

bool readConfigTextFile(const TnString& path, TnString& text) {
  return readConfigText(path, text, readFileInto);
}

bool readExaminedConfigTextFile(const TnString& path, TnString& text) {
  return readConfigText(path, text, readExaminedFileInto);
}

TnConfig::TnConfig(const TnString& path) { readFile(path); }

TnConfig::TnConfig(const TnConfig& other)
    : TnRecord(other), address_(other.address_), name_(other.name_), options_(other.options_) {}

TnConfig& TnConfig::operator=(const TnConfig& other) {
  if (this == &other) return *this;
  address_ = other.address_;
  name_ = other.name_;
  options_.copyFrom(other.options_);
  return *this;
}

void TnConfig::takeText(const TnString& text) {
  raw_ = text;
  position_ = 0;
  parsed_ = raw_.cStr();
  parsedLength_ = raw_.length();
}

void TnConfig::readInPlace(const TnString& text) {
  position_ = 0;
  parsed_ = text.cStr();
  parsedLength_ = text.length();
}

void TnConfig::readFile(const TnString& path) {
  TnString text;
  if (!readConfigTextFile(path, text)) {
    loaded_ = false;
    return;
  }
  takeText(text);
  loaded_ = true;
  parse();
}

bool TnConfig::parseText(const TnString& text) {
  takeText(text);
  loaded_ = true;
  parse();
  return true;
}

char TnConfig::nextChar() {
  if (atEnd()) return '\0';
  return parsed_[position_++];
}

void TnConfig::skipBlanks() {
  while (!atEnd() && isBlank(currentChar())) ++position_;
}

void TnConfig::skipThrough(char end) {
  while (!atEnd() && nextChar() != end) {
  }
}

void TnConfig::parse() {
  parsed_ = raw_.cStr();
  parsedLength_ = raw_.length();
  TnString key;
  TnString value;
  key.setSecure(raw_.isSecure());
  value.setSecure(raw_.isSecure());
  while (!atEnd()) {
    if (readStep(key, value)) setValue(key, value);
  }
}

bool TnConfig::skipOutsideEntry() {
  const char c = currentChar();
  if (isBlank(c)) {
    ++position_;
  } else if (c == '#') {
    skipThrough('\n');
  } else if (c == '[') {
    skipThrough(']');
  } else {
    return false;
  }
  return true;
}

bool TnConfig::readStep(TnString& key, TnString& value) {
  if (skipOutsideEntry() || !readKey(key)) return false;
  readEntryValue(value);
  return true;
}

void TnConfig::readEntryValue(TnString& value) {
  if (!readValue(value)) skipThrough('\n');
}

bool TnConfig::readValue(TnString& value) {
  value.clear();
  skipBlanks();
  bool endedAtLineFeed = false;
  const char first = currentChar();
  if (first == '\'' || first == '"') {
    ++position_;
    readQuoted(first, value, endedAtLineFeed);
  } else if (first == '{') {
    ++position_;
    readBraced(value);
  } else if (!readEscapedPart(value)) {
    readBare(value, endedAtLineFeed);
  }
  return endedAtLineFeed;
}

void TnConfig::skipCommentMarks() {
  while (!atEnd() && (isBlank(currentChar()) || currentChar() == '#')) ++position_;
}

bool TnConfig::readKeyOnLine(TnString& key) {
  while (!atEnd()) {
    if (!skipOutsideEntry() && readKey(key)) return true;
    if (parsed_[position_ - 1] == '\n') return false;
  }
  return false;
}

bool TnConfig::readToLineEnd(TnString& key, TnString& value) {
  if (!readKeyOnLine(key)) return false;
  readEntryValue(value);
  return true;
}

bool TnConfig::readSettingFrom(int32_t at, TnString& key, TnString& value) {
  position_ = at;
  skipCommentMarks();
  return readToLineEnd(key, value);
}

bool TnConfig::readSettingAt(const TnString& text, int32_t at, TnString& key, TnString& value) {
  TnConfig reader;
  reader.readInPlace(text);
  return reader.readSettingFrom(at, key, value);
}

// True with the cursor past the '=', with text after it. False at the end of the text, or after
// consuming an LF or '#' that came before any '='. A key may open with an escaped part; what
// follows it up to the '=' joins it.
bool TnConfig::readKey(TnString& key, int32_t most) {
  key.clear();
  readEscapedPart(key, most);
  if (key.length() > most) return false;
  while (!atEnd()) {
    const char c = nextChar();
    if (c == '=') return !atEnd();
    if (c == '\n' || c == '#') return false;
    if (isBlank(c)) continue;
    if (key.length() == most) return false;
    key.appendChar(c);
  }
  return false;
}

bool TnConfig::readEscapedPart(TnString& text, int32_t most) {
  const char* at = parsed_ + position_;
  const char* end = parsed_ + parsedLength_;
  if (atEnd() || !startsEscapedText(at, end)) return false;
  position_ = static_cast<int32_t>(readEscapedText(at + 2, end, text, most) - parsed_);
  return true;
}

void TnConfig::readQuoted(char quote, TnString& value, bool& endedAtLineFeed) {
  while (!atEnd()) {
    const char c = nextChar();
    if (c == quote) return;
    if (c == '\n') {
      endedAtLineFeed = true;
      return;
    }
    if (c != '\r') value.appendChar(c);
  }
}

void TnConfig::readBraced(TnString& value) {
  int32_t depth = 1;
  while (!atEnd()) {
    const char c = nextChar();
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return;
    if (c != '\r') value.appendChar(c);
  }
}

void TnConfig::readBare(TnString& value, bool& endedAtLineFeed) {
  while (!atEnd()) {
    const char c = nextChar();
    if (endsBareValue(c)) {
      endedAtLineFeed = c == '\n';
      return;
    }
    value.appendChar(c);
  }
}

const TnString& TnConfig::value(const TnString& key) const {
  const TnString* found = options_.find(key);
  return found != nullptr ? *found : empty_;
}

const TnString& TnConfig::value(const char* key) const {
  const TnString* found = options_.find(key);
  return found != nullptr ? *found : empty_;
}

bool TnConfig::has(const TnString& key) const { return options_.find(key) != nullptr; }

void TnConfig::setValue(const TnString& key, const TnString& value) {
  // The copy is made before the table replaces, so a value read from this set is safe to pass.
  auto* copy = new TnString(value);
  if (!options_.insertCopy(copy, key)) delete copy;
}

bool TnConfig::remove(const TnString& key) {
  TnString* value = options_.take(key);
  if (value == nullptr) return false;
  delete value;
  return true;
}

void TnConfig::keys(TnStringList& list) const { options_.keys(list); }

bool TnConfig::equals(const TnConfig& other) const {
  TnStringList names;
  other.keys(names);
  for (int i = 0; i < names.count(); ++i) {
    if (value(*names.at(i)) != other.value(*names.at(i))) return false;
  }
  return true;
}

void TnConfig::merge(const TnConfig& other) {
  TnStringList names;
  other.keys(names);
  for (int i = 0; i < names.count(); ++i) setValue(*names.at(i), other.value(*names.at(i)));
}

TnConfig& TnConfig::setName(const TnString& name) {
  name_ = name;
  return *this;
}

TnConfig& TnConfig::setAddress(const TnAddress& address) {
  address_ = address;
  return *this;
}

TnString TnConfig::text() const {
  TnStringList names;
  keys(names);
  TnString out;
  for (int i = 0; i < names.count(); ++i) appendOptionLine(out, *names.at(i), value(*names.at(i)));
  return out;
}

TnString TnConfig::mergeIntoTemplateFile(const TnString& templatePath) const {
  TnString templateText;
  templateText.setSecure(true);
  readConfigTextFile(templatePath, templateText);
  return mergeIntoTemplate(templateText);
}

// Cuts a template into the pieces the merge takes. A live line is read as the parser reads it,
// however far its entry runs, and the setting read there is kept for the merge to judge. A
// commented-out line is read as it would be uncommented, within the run of comment lines it starts,
// and is one piece with the lines after it only when what it reads ends in the run. Its brackets
// are looked up rather than read through: the ']' of the run and the '{' of the run that no '}' of
// it closes are found once a run, and a reading that lands after a ']' where an earlier one landed
// and then ran out of the run runs out too. So a reading that runs out costs no more than its own
// line and the landings no reading reached before, and each byte is read a bounded number of times.
// The template may hold passwords: what is read from it is wiped.
class TnConfig::TemplateCutter {
 public:
  explicit TemplateCutter(const TnString& text) : bytes_(text.cStr()), length_(text.length()) {
    reader_.readInPlace(text);
    key_.setSecure(true);
    value_.setSecure(true);
  }

  // The next piece, without the LF that ends it; false past the last one.
  bool nextPiece(const char*& bytes, int32_t& length) {
    if (start_ >= length_) return false;
    const int32_t end = pieceEnd(start_);
    bytes = bytes_ + start_;
    length = end - start_ - (bytes_[end - 1] == '\n' ? 1 : 0);
    start_ = end;
    return true;
  }
  // True once the last piece was taken.
  bool atEnd() const { return start_ >= length_; }
  // True when the reader takes a setting from the piece just taken as it stands there: a live
  // piece's entry, with its key.
  bool readsSetting() const { return readsSetting_; }
  const TnString& key() const { return key_; }

 private:
  // Where the piece that starts at `start` ends: past its LF, or at the end of the text.
  // REQUIRES: `start` is where the piece before ended (0 for the first).
  int32_t pieceEnd(int32_t start) {
    readsSetting_ = false;
    if (!readsAsComment(bytes_ + start, bytes_ + length_)) {
      readsSetting_ = reader_.readSettingFrom(start, key_, value_);
      return reader_.position_;
    }
    if (start >= runEnd_) takeRun(start);
    return readsWithinRun(start) ? reader_.position_ : lineAfter(bytes_, length_, start);
  }

  // The comment lines from the one at `start` on, and the brackets among them.
  void takeRun(int32_t start) {
    runEnd_ = lineAfter(bytes_, length_, start);
    while (runEnd_ < length_ && readsAsComment(bytes_ + runEnd_, bytes_ + length_)) {
      runEnd_ = lineAfter(bytes_, length_, runEnd_);
    }
    closes_.clear();
    openBraces_.clear();
    for (int32_t at = start; at < runEnd_; ++at) {
      const char c = bytes_[at];
      if (c == ']') closes_.push_back(at);
      if (c == '{') openBraces_.push_back(at);
      if (c == '}' && !openBraces_.empty()) openBraces_.pop_back();
    }
    landsOpen_.assign(closes_.size(), false);
  }

  // Reads the commented-out line at `start` as readSettingFrom would read it uncommented, within
  // the run: true with the cursor where the reading ends, false when the reading would run out of
  // the run before it ends.
  bool readsWithinRun(int32_t start) {
    reader_.parsedLength_ = runEnd_;
    path_.clear();
    reader_.position_ = start;
    reader_.skipCommentMarks();
    const bool ends = readsEntryWithinRun();
    reader_.parsedLength_ = length_;
    if (!ends) {
      for (const size_t landing : path_) landsOpen_[landing] = true;
    }
    return ends;
  }

  // The steps of readToLineEnd, with a section header passed by its ']' and a braced value read
  // only when it closes in the run.
  bool readsEntryWithinRun() {
    while (!reader_.atEnd()) {
      if (reader_.currentChar() == '[') {
        if (!passSection()) return false;
      } else if (reader_.skipOutsideEntry() || !reader_.readKey(key_)) {
        if (reader_.parsed_[reader_.position_ - 1] == '\n') return true;
      } else {
        reader_.skipBlanks();
        if (reader_.currentChar() == '{' &&
            std::binary_search(openBraces_.begin(), openBraces_.end(), reader_.position_)) {
          return false;
        }
        reader_.readEntryValue(value_);
        return true;
      }
    }
    return true;
  }

  // Passes the section header at the cursor: false when no ']' of the run follows it, or when a
  // reading that landed after that ']' ran out.
  bool passSection() {
    const auto close = std::upper_bound(closes_.begin(), closes_.end(), reader_.position_);
    if (close == closes_.end()) return false;
    const auto landing = static_cast<size_t>(close - closes_.begin());
    if (landsOpen_[landing]) return false;
    path_.push_back(landing);
    reader_.position_ = *close + 1;
    return true;
  }

  TnConfig reader_;
  const char* bytes_;
  int32_t length_;
  TnString key_;
  TnString value_;
  // Where the next piece starts, and whether the reader took a setting from the last one.
  int32_t start_ = 0;
  bool readsSetting_ = false;
  // The run of comment lines being cut: its end, its ']' in order and whether a reading that
  // landed after each ran out, its '{' that no '}' of it closes, in order, and the landings of
  // the reading under way.
  int32_t runEnd_ = 0;
  std::vector<int32_t> closes_;
  std::vector<bool> landsOpen_;
  std::vector<int32_t> openBraces_;
  std::vector<size_t> path_;
};

// Templates may hold passwords: every line is wiped when freed.
void TnConfig::templateLines(const TnString& text, TnStringList& lines) {
  TemplateCutter cutter(text);
  const char* bytes = nullptr;
  int32_t length = 0;
  while (cutter.nextPiece(bytes, length)) appendSecureLine(lines, bytes, length);
}

// The template and the options may hold passwords (drive maps), so every line and the text
// built from them are wiped when freed.
TnString TnConfig::mergeIntoTemplate(const TnString& templateText) const {
  TemplateCutter cutter(templateText);
  TnStringHash written;
  TnString out;
  out.setSecure(true);
  TnString line;
  line.setSecure(true);
  const char* bytes = nullptr;
  int32_t length = 0;
  while (cutter.nextPiece(bytes, length)) {
    line.assign(bytes, length);
    if (line.length() == 0) {
      out += "\n";
      continue;
    }
    if (line == kNotIncludedLine || mergeLine(line, written, out)) continue;
    if (cutter.readsSetting()) {
      mergeReadSetting(line, cutter.key(), written, out);
    } else if (cutter.atEnd() && endsOpen(line)) {
      appendCommentedOut(out, line);
    } else {
      out += line;
      out += "\n";
    }
  }
  appendOptionsNotWritten(written, out);
  return out;
}

void TnConfig::appendOptionsNotWritten(const TnStringHash& written, TnString& out) const {
  TnStringList names;
  keys(names);
  names.sort();
  bool headed = false;
  for (int i = 0; i < names.count(); ++i) {
    const TnString& name = *names.at(i);
    if (written.find(name) != nullptr) continue;
    if (!headed) {
      out += kNotIncludedLine;
      out += "\n";
      headed = true;
    }
    appendOptionLine(out, name, value(name));
  }
  if (headed) out += "\n";
}

// Writes what the line becomes when the name scan finds settings on it; false when it is to stay
// as it is.
bool TnConfig::mergeLine(const TnString& line, TnStringHash& written, TnString& out) const {
  // A line of the template's comments, indented or not, as the cutter takes it: its settings
  // are left as they stand, never commented out a second time.
  const bool commented = readsAsComment(line.cStr(), line.cStr() + line.length());
  bool handled = false;
  int32_t at = 0;
  // A candidate may take in a part of a value (a drive map's "ann:secret@share").
  TnString candidate;
  candidate.setSecure(true);
  // A line that holds several settings that are no options is commented out once, so that what
  // the merge writes grows with the template and no faster.
  bool commentedOut = false;
  while (nextSettingName(line, at, candidate)) {
    if (has(candidate)) {
      handled = true;
      writeOptionOnce(candidate, written, out);
    } else if (!commented && !commentedOut) {
      handled = true;
      commentedOut = true;
      appendCommentedOut(out, line);
    }
  }
  return handled;
}

// A live line from which the reader takes a setting that the name scan passes over (after a
// section header, or a key cut short by '#', with a '.' or in capitals) is commented out once, so
// that nothing on it stays in force and the user's words stay, and the option it names is written
// after it. The first line that is already the option's line as the merge writes it now, value
// and all, stands as its own writing instead, so that merging again changes nothing and no word
// is lost; a later copy is commented out as any other line. An option's line is formatted for
// that comparison at most once a merge, before the option is written.
void TnConfig::mergeReadSetting(const TnString& line, const TnString& key, TnStringHash& written,
                                TnString& out) const {
  const bool option = has(key);
  const bool unwritten = option && written.find(key) == nullptr;
  if (!unwritten || !isOptionLine(line, key, value(key))) appendCommentedOut(out, line);
  if (option) writeOptionOnce(key, written, out);
}

void TnConfig::writeOptionOnce(const TnString& name, TnStringHash& written, TnString& out) const {
  if (written.find(name) != nullptr) return;
  appendOptionLine(out, name, value(name));
  auto* mark = new TnString();
  if (!written.insertCopy(mark, name)) delete mark;
}

bool TnConfig::endsOpen(const TnString& line) {
  TnString ended;
  ended.setSecure(true);
  ended += line;
  ended += "\n";
  TnConfig alone;
  TnConfig endedRead;
  alone.parseText(line);
  endedRead.parseText(ended);
  if (!sameOptions(alone, endedRead)) return true;
  ended += "=\n";
  TnConfig followed;
  followed.parseText(ended);
  endedRead.setValue(TnString(), TnString());
  return !sameOptions(endedRead, followed);
}

// Every place of a text where a setting of one name may stand, read there as readSettingAt
// reads, and its value judged. Shortcuts that change no answer: a start inside the comment marks
// the last one passed over lands where that one landed; a key is read no further than the name
// could reach, and not on past a '#' (the reading from that '#' goes on from there); a reading
// that ends at the '=' of the last one found reads the same value. Nested values (a setting
// inside the value of another, read from each of many starts) can still make the reads grow with
// the square of the text, so they are counted: past kReadsPerByte a byte of the text (and
// kLeastReads), the search stops in doubt.
class TnConfig::SettingSearch {
 public:
  enum class Answer { kFound, kNotFound, kInDoubt };

  SettingSearch(const TnString& text, const TnString& name, bool (*passes)(const TnString& value))
      : bytes_(text.cStr()),
        length_(text.length()),
        name_(name),
        passes_(passes),
        allowance_(kReadsPerByte * text.length() + kLeastReads) {
    reader_.readInPlace(text);
    // The text may hold passwords: what is read from it is wiped.
    key_.setSecure(true);
    value_.setSecure(true);
  }

  Answer answer() {
    for (int32_t at = 0; at < length_; ++at) {
      if (!startsReading(at)) continue;
      if (readsNameAt(at) && valuePasses()) return Answer::kFound;
      if (reads_ > allowance_) return Answer::kInDoubt;
    }
    return Answer::kNotFound;
  }

 private:
  // Honest files take about one read a byte; the least allowance lets a short text with a few
  // nested values be read whole all the same.
  static constexpr int64_t kReadsPerByte = 16;
  static constexpr int64_t kLeastReads = 1 << 16;

  // A line's start, a comment's mark, and the name itself wherever it stands.
  bool startsReading(int32_t at) const {
    return at == 0 || bytes_[at - 1] == '\n' || bytes_[at] == '#' ||
           (length_ - at >= name_.length() &&
            std::memcmp(bytes_ + at, name_.cStr(), static_cast<size_t>(name_.length())) == 0);
  }

  // True with the reader past the '=' of a key that is the name, read from `at` as
  // readSettingFrom reads it.
  bool readsNameAt(int32_t at) {
    if (at < landing_) return false;
    reader_.position_ = at;
    reader_.skipCommentMarks();
    if (reader_.position_ == landing_) return false;
    landing_ = reader_.position_;
    while (isBlank(reader_.currentChar()) || reader_.currentChar() == '[') {
      reader_.skipOutsideEntry();
    }
    const bool named =
        reader_.readKey(key_, name_.length()) && key_ == name_ && reader_.position_ - 1 != equals_;
    reads_ += reader_.position_ - at;
    return named;
  }

  // Reads and judges the value after the '=' the reader stands past.
  bool valuePasses() {
    equals_ = reader_.position_ - 1;
    const int32_t from = reader_.position_;
    static_cast<void>(reader_.readValue(value_));
    reads_ += reader_.position_ - from;
    return passes_(value_);
  }

  TnConfig reader_;
  const char* bytes_;
  int32_t length_;
  const TnString& name_;
  bool (*passes_)(const TnString& value);
  TnString key_;
  TnString value_;
  // Where the last start's comment marks led, and the last '=' whose value was read.
  int32_t landing_ = -1;
  int32_t equals_ = -1;
  // The bytes read so far, and how many the search may read.
  int64_t reads_ = 0;
  int64_t allowance_;
};

bool TnConfig::textHasSetting(const TnString& text, const TnString& name, const ValueTest& test) {
  if (!test.mayPassIn(text)) return false;
  return SettingSearch(text, name, test.passes).answer() != SettingSearch::Answer::kNotFound;
}

void TnConfig::print() const {
  TnStringList names;
  keys(names);
  names.sort();
  TnString out("items: ");
  out.appendInt(names.count());
  out += "\n";
  for (int i = 0; i < names.count(); ++i) {
    out.appendInt(i);
    out += ": ";
    out += *names.at(i);
    out += "=";
    out += value(*names.at(i));
    out += "\n";
  }
  writeOut(out);
}

TnString TnConfig::hostName() {
  char name[kHostNameBytes];
  platformHostName(name, sizeof name);
  return TnString(name);
}

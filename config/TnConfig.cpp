#include "config/TnConfig.h"

#include <cstdio>
#include <cstring>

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

// The runs of lines that read as nothing but comments, found as a text is read from its start
// on: each line is looked at a bounded number of times, however many readings ask.
class CommentRuns {
 public:
  CommentRuns(const char* text, int32_t length) : text_(text), length_(length) {}

  // Where the comment lines after the line that holds `at` end: the start of the first later
  // line that reads as more than a comment, or the end of the text. REQUIRES: `at` is no smaller
  // than at the call before.
  int32_t endAfter(int32_t at) {
    // Every line between the last asker and the end found then is a comment: an asker among
    // them is answered the same.
    if (at < end_) return end_;
    end_ = lineAfter(text_, length_, at);
    while (end_ < length_ && readsAsComment(text_ + end_, text_ + length_)) {
      end_ = lineAfter(text_, length_, end_);
    }
    return end_;
  }

 private:
  const char* text_;
  int32_t length_;
  int32_t end_ = 0;
};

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

// A commented-out line reads as it would uncommented, but its value takes in only the comment
// lines after it: it ends where they end at the latest, so that the entries of the line after
// them stay whole and no comment line is read for each commented line before it. The entry read
// is of no use here, but a template may hold passwords: it is wiped.
int32_t TnConfig::templateLineEnd(int32_t start, int32_t commentsEnd) {
  TnString key;
  TnString value;
  key.setSecure(true);
  value.setSecure(true);
  const int32_t length = parsedLength_;
  if (readsAsComment(parsed_ + start, parsed_ + length)) parsedLength_ = commentsEnd;
  position_ = start;
  skipCommentMarks();
  readToLineEnd(key, value);
  parsedLength_ = length;
  return position_;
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

// The template and the options may hold passwords (drive maps), so every line and the text
// built from them are wiped when freed.
TnString TnConfig::mergeIntoTemplate(const TnString& templateText) const {
  TnStringList lines;
  templateLines(templateText, lines);
  TnStringHash written;
  TnString out;
  out.setSecure(true);
  for (int i = 0; i < lines.count(); ++i) {
    const TnString& line = *lines.at(i);
    if (line.length() == 0) {
      out += "\n";
    } else if (line != kNotIncludedLine && !mergeLine(line, written, out)) {
      if (i == lines.count() - 1 && endsOpen(line)) {
        appendCommentedOut(out, line);
      } else {
        out += line;
        out += "\n";
      }
    }
  }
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
  return out;
}

// Writes what the line becomes when it names settings; false when it is to stay as it is.
bool TnConfig::mergeLine(const TnString& line, TnStringHash& written, TnString& out) const {
  const bool commented = line.charAt(0) == '#';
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
      if (written.find(candidate) != nullptr) continue;
      appendOptionLine(out, candidate, value(candidate));
      auto* mark = new TnString();
      if (!written.insertCopy(mark, candidate)) delete mark;
    } else if (!commented && !commentedOut) {
      handled = true;
      commentedOut = true;
      appendCommentedOut(out, line);
    }
  }
  return handled;
}

TnString TnConfig::mergeIntoTemplateFile(const TnString& templatePath) const {
  TnString templateText;
  templateText.setSecure(true);
  readConfigTextFile(templatePath, templateText);
  return mergeIntoTemplate(templateText);
}

// Templates may hold passwords: every line is wiped when freed.
void TnConfig::templateLines(const TnString& text, TnStringList& lines) {
  TnConfig reader;
  reader.readInPlace(text);
  const char* bytes = text.cStr();
  CommentRuns comments(bytes, text.length());
  for (int32_t start = 0; start < text.length();) {
    const int32_t end = reader.templateLineEnd(start, comments.endAfter(start));
    const int32_t lineLength = end - start - (bytes[end - 1] == '\n' ? 1 : 0);
    appendSecureLine(lines, bytes + start, lineLength);
    start = end;
  }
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

// Every place of a text where a setting of one name may stand, read there as the reader reads,
// and its value judged. The starts are read in order: a start inside the comment marks the last
// one passed over leads where that one led, and a reading that ends at the '=' of the last one
// found reads the same value. A value that starts inside the one judged last and surely ends
// within it was judged with it: a bare value inside a bare one, a braced one inside a braced
// one, any other on a line that a braced one runs on past. Keys are read no further than the
// name could reach and section headers no further than their line, so that each byte is read a
// bounded number of times. A commented-out value runs on as the reader would take it
// uncommented, over live lines too: a password on them is in the file all the same.
class TnConfig::SettingSearch {
 public:
  SettingSearch(const TnString& text, const TnString& name, bool (*test)(const TnString& value))
      : bytes_(text.cStr()), length_(text.length()), name_(name), test_(test) {
    reader_.readInPlace(text);
    // The text may hold passwords: what is read from it is wiped.
    key_.setSecure(true);
    value_.setSecure(true);
  }

  bool found() {
    if (anEntryPasses()) return true;
    for (int32_t at = 0; at < length_; ++at) {
      if (at == 0 || bytes_[at - 1] == '\n') enterLine(at);
      if (startsReading(at) && readsNameAt(at) && valuePasses()) return true;
    }
    return false;
  }

 private:
  enum class Form { kBare, kBraced, kOther };
  struct Span {
    int32_t from = 0;
    int32_t to = 0;
    Form form = Form::kOther;
    bool holds(int32_t at) const { return at >= from && at < to; }
  };

  // Each entry the parser reads, as a reader of the file takes it.
  bool anEntryPasses() {
    reader_.position_ = 0;
    while (!reader_.atEnd()) {
      if (reader_.readStep(key_, value_) && key_ == name_ && test_(value_)) return true;
    }
    return false;
  }

  // A line's start, a comment's mark, and the name itself wherever it stands.
  bool startsReading(int32_t at) const {
    return at == 0 || bytes_[at - 1] == '\n' || bytes_[at] == '#' ||
           (length_ - at >= name_.length() &&
            std::memcmp(bytes_ + at, name_.cStr(), static_cast<size_t>(name_.length())) == 0);
  }

  void enterLine(int32_t start) {
    closing_ = -1;
    lineEnd_ = lineAfter(bytes_, length_, start);
  }

  // True with the reader past the '=' of a key that is the name, read from `at` with the
  // comment marks passed over and then the section headers closed on the line.
  bool readsNameAt(int32_t at) {
    if (at < landing_) return false;
    reader_.position_ = at;
    reader_.skipCommentMarks();
    if (reader_.position_ == landing_) return false;
    landing_ = reader_.position_;
    while (isBlank(reader_.currentChar()) || reader_.currentChar() == '[') {
      if (reader_.currentChar() == '[' && !passSection()) return false;
      if (isBlank(reader_.currentChar())) ++reader_.position_;
    }
    return reader_.readKey(key_, name_.length()) && key_ == name_ &&
           reader_.position_ - 1 != equals_;
  }

  // Passes the section header at the reader's cursor when it closes on its line. The first ']'
  // after a position of the line is kept, so that headers read from many starts of a line cost
  // one scan.
  bool passSection() {
    const int32_t at = reader_.position_;
    if (at > closing_) {
      const void* found = std::memchr(bytes_ + at, ']', static_cast<size_t>(lineEnd_ - at));
      closing_ = found == nullptr ? lineEnd_
                                  : static_cast<int32_t>(static_cast<const char*>(found) - bytes_);
    }
    if (closing_ >= lineEnd_) return false;
    reader_.position_ = closing_ + 1;
    return true;
  }

  Form formAt(int32_t at) const {
    const char first = at < length_ ? bytes_[at] : '\0';
    if (first == '{') return Form::kBraced;
    if (first == '\'' || first == '"' || startsEscapedText(bytes_ + at, bytes_ + length_)) {
      return Form::kOther;
    }
    return Form::kBare;
  }

  // True when a value of the form, starting inside the value judged last, ends within it: a
  // bare value ends where a bare one around it ends, a braced one closes before the braces
  // around it (or both run on to the end of the text), and any other ends on its line.
  bool endsWithinJudged(Form form) const {
    if (judged_.form == Form::kBare) return form == Form::kBare;
    return judged_.form == Form::kBraced && (form == Form::kBraced || lineEnd_ <= judged_.to);
  }

  // Reads and judges the value after the '=' the reader stands past, unless it was judged with
  // the value judged last.
  bool valuePasses() {
    equals_ = reader_.position_ - 1;
    reader_.skipBlanks();
    const int32_t from = reader_.position_;
    const Form form = formAt(from);
    const bool inside = judged_.holds(from);
    if (inside && endsWithinJudged(form)) return false;
    static_cast<void>(reader_.readValue(value_));
    // The byte that ended the value may start a reading of its own ('#' after a bare value).
    const int32_t to = reader_.position_ - 1;
    if (!inside || to > judged_.to) judged_ = Span{from, to, form};
    return test_(value_);
  }

  TnConfig reader_;
  const char* bytes_;
  int32_t length_;
  const TnString& name_;
  bool (*test_)(const TnString& value);
  TnString key_;
  TnString value_;
  // The current line's end, past its LF.
  int32_t lineEnd_ = 0;
  // Where the last start's comment marks led, the last '=' whose value was read, the first ']'
  // after the last section header's start on the line, and the value judged last.
  int32_t landing_ = -1;
  int32_t equals_ = -1;
  int32_t closing_ = -1;
  Span judged_;
};

bool TnConfig::textHasSetting(const TnString& text, const TnString& name,
                              bool (*test)(const TnString& value)) {
  return SettingSearch(text, name, test).found();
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

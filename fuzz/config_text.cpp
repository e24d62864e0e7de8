// Key-and-value configuration texts (tn.conf, job.conf): the parser, the writer of the options
// it read, and the merge of those options into a template. What the writer and the merge write,
// into no template, into the written text or into the text itself, reads back to the same
// options; the lines the merge cuts a template into keep every entry whole, and the merge keeps
// every comment and blank line it does not replace; and the search for a setting anywhere in a
// text finds each one the parser reads, and a drive-map password wherever the plain reading
// from every place finds one.
#include <map>
#include <set>
#include <string>

#include "config/TnConfig.h"
#include "config/TnEnv.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kNotIncludedLine = "# these are not included in the template";
// The plain reading reads from each place to the end of what it reads, which may be the end of
// the text: the square of the text's length. Texts this long already nest past the allowance of
// the search, so its answers in doubt are compared too.
constexpr int32_t kMostForThePlainReading = 2048;

void expectSameOptions(const TnConfig& options, const TnConfig& other) {
  FUZZ_CHECK(other.count() == options.count());
  FUZZ_CHECK(options.equals(other) && other.equals(options));
}

// The options of the text, read back into a new set.
void expectReadsBack(const TnConfig& options, const TnString& text) {
  TnConfig back;
  back.parseText(text);
  expectSameOptions(options, back);
}

// The lines the merge cuts the text into, each read alone with the LF that ends it in the text,
// one after the other, give the options of the whole text, so no entry was cut in two; joined
// again they are the text.
void expectLinesKeepEntriesWhole(const TnConfig& options, const TnString& text) {
  TnStringList lines;
  TnConfig::templateLines(text, lines);
  TnConfig pieces;
  TnString joined;
  for (int i = 0; i < lines.count(); ++i) {
    TnString line(*lines.at(i));
    if (joined.length() + line.length() < text.length()) line += "\n";
    pieces.parseText(line);
    joined += line;
  }
  FUZZ_CHECK(joined == text);
  expectSameOptions(options, pieces);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text past its leading blanks and comment marks.
std::string uncommented(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (isBlank(text[at]) || text[at] == '#')) ++at;
  return text.substr(at);
}

// True when the piece's first line reads as nothing but a comment, or is blank.
bool readsAsComment(const std::string& piece) {
  const size_t at = piece.find_first_not_of(" \t\r");
  return at == std::string::npos || piece[at] == '#' || piece[at] == '\n';
}

TnString tnOf(const std::string& text) {
  return TnString(text.data(), static_cast<int32_t>(text.size()));
}

// True when the reader, reading the text, ends what it reads there: an entry written after it
// reads as its own.
bool readsToItsEnd(const std::string& text) {
  TnConfig alone;
  alone.parseText(tnOf(text + "\n"));
  TnConfig followed;
  followed.parseText(tnOf(text + "\n=\n"));
  alone.setValue(TnString(), TnString());
  return followed.count() == alone.count() && followed.equals(alone) && alone.equals(followed);
}

// True when some option's name stands in the line, blanks dropped, right before a '=': only then
// may the merge write the option in the line's place.
bool mayNameAnOption(const TnConfig& options, const std::string& line) {
  std::string unblanked;
  for (const char c : line) {
    if (c != ' ' && c != '\t') unblanked += c;
  }
  TnStringList names;
  options.keys(names);
  for (int i = 0; i < names.count(); ++i) {
    const TnString& name = *names.at(i);
    if (unblanked.find(std::string(name.cStr(), name.length()) + "=") != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::map<std::string, int> countedLines(const std::string& text) {
  std::map<std::string, int> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t stop = end == std::string::npos ? text.size() : end;
    ++lines[text.substr(start, stop - start)];
    start = stop + 1;
  }
  return lines;
}

// The merge keeps every comment and blank line of the template as it stands, but those of a
// piece that may name an option, which the merge writes instead. A commented-out piece takes in
// the lines after it only when, read uncommented, it ends among them. The template's last piece is
// left out: the merge comments it out when it would run on into the options appended after it.
void expectCommentLinesKept(const TnConfig& options, const TnString& text) {
  TnStringList pieces;
  TnConfig::templateLines(text, pieces);
  const TnString merged = options.mergeIntoTemplate(text);
  std::map<std::string, int> mergedLines =
      countedLines(std::string(merged.cStr(), merged.length()));
  std::map<std::string, int> keptLines;
  for (int i = 0; i + 1 < pieces.count(); ++i) {
    const std::string piece(pieces.at(i)->cStr(), pieces.at(i)->length());
    if (!readsAsComment(piece)) continue;
    if (piece.find('\n') != std::string::npos) FUZZ_CHECK(readsToItsEnd(uncommented(piece)));
    if (mayNameAnOption(options, piece) || piece == kNotIncludedLine) continue;
    for (const auto& [line, count] : countedLines(piece + "\n")) keptLines[line] += count;
  }
  for (const auto& [line, count] : keptLines) FUZZ_CHECK(mergedLines[line] >= count);
}

// The value the search below is asked to find.
const TnString* wantedValue = nullptr;

bool isWantedValue(const TnString& value) { return value == *wantedValue; }
bool mayBeAnywhere(const TnString&) { return true; }

// The search that judges a file by everything it holds finds every setting the parser reads, with
// the value the parser kept.
void expectSearchFindsWhatIsRead(const TnConfig& options, const TnString& text) {
  TnStringList names;
  options.keys(names);
  for (int i = 0; i < names.count(); ++i) {
    wantedValue = &options.value(*names.at(i));
    FUZZ_CHECK(TnConfig::textHasSetting(text, *names.at(i), {isWantedValue, mayBeAnywhere}));
  }
}

// The plain reading that the mode check of a rewritten tn.conf answers for: the setting read from
// the start of every line, from every '#' and from every place its name stands as it is. Wherever
// it finds a value that names a drive-map password, under any name, the search finds it too.
void expectSearchFindsWhatThePlainReadingFinds(const TnString& text) {
  if (text.length() > kMostForThePlainReading) return;
  const std::string bytes(text.cStr(), static_cast<size_t>(text.length()));
  std::set<std::string> found;
  TnString key;
  TnString value;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const auto start = static_cast<int32_t>(at);
    if (!TnConfig::readSettingAt(text, start, key, value) || !driveMapTextNamesPassword(value)) {
      continue;
    }
    const std::string name(key.cStr(), static_cast<size_t>(key.length()));
    if (at == 0 || bytes[at - 1] == '\n' || bytes[at] == '#' ||
        bytes.compare(at, name.size(), name) == 0) {
      found.insert(name);
    }
  }
  const TnConfig::ValueTest test{driveMapTextNamesPassword, textMayHoldDriveMapPassword};
  for (const std::string& name : found)
    FUZZ_CHECK(TnConfig::textHasSetting(text, tnOf(name), test));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TnString text = fuzzString(data, size);
  TnConfig first;
  first.parseText(text);
  const TnString written = first.text();
  expectReadsBack(first, written);
  expectLinesKeepEntriesWhole(first, text);
  expectLinesKeepEntriesWhole(first, written);
  expectCommentLinesKept(first, text);
  expectSearchFindsWhatIsRead(first, text);
  expectSearchFindsWhatThePlainReadingFinds(text);
  expectReadsBack(first, first.mergeIntoTemplate(TnString()));
  expectReadsBack(first, first.mergeIntoTemplate(written));
  expectReadsBack(first, first.mergeIntoTemplate(text));
  return 0;
}

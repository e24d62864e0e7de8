// Key-and-value configuration texts (tn.conf, job.conf): the parser, the writer of the options
// it read, and the merge of options into a template. What the writer and the merge write, into no
// template, into the written text or into the text itself, reads back to the same options: the
// options the text holds, none at all, and options set anew (a few of the text's names and words
// with values that need quotes, braces or escapes). The lines the merge cuts a template into keep
// every entry whole, and the merge keeps every comment and blank line it does not replace. The
// search for a setting anywhere in a text has a target of its own (config_search), whose plain
// reading is too slow to share this one.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "config/TnConfig.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kNotIncludedLine = "# these are not included in the template";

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
// `merged` is the options merged into the text.
void expectCommentLinesKept(const TnConfig& options, const TnString& text, const TnString& merged) {
  TnStringList pieces;
  TnConfig::templateLines(text, pieces);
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

// Values that take each of the writer's forms: bare, double quotes, braces, single quotes and the
// escaped form, and nothing at all.
const char* const kNewValues[] = {
    "new", "two words", "l1\nl2", "say \"hi\"", "it's \"both\"", "{open", "a}b", "#", "", "\r",
};
constexpr size_t kNewValueCount = sizeof kNewValues / sizeof kNewValues[0];
// How many words of the text become names of their own.
constexpr int kMostWords = 3;

// A few words of the text, cut where the reader ends a key's bytes (a blank, '=', '#', a line
// break): names in any spelling the text holds, which the options set anew use.
void appendWordsOf(const std::string& text, std::vector<std::string>& words) {
  size_t at = 0;
  while (static_cast<int>(words.size()) < kMostWords && at < text.size()) {
    const size_t start = text.find_first_not_of(" \t\r\n=#", at);
    if (start == std::string::npos) return;
    const size_t end = std::min(text.find_first_of(" \t\r\n=#", start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
}

// Options set anew: every other one of the text's names in name order, from `first` on (the
// others left out, so that their lines must no longer read), and the text's first words, each
// with one of the values above from `shift` on.
TnConfig optionsSetAnew(const TnConfig& read, const std::vector<std::string>& words, int first,
                        size_t shift) {
  TnStringList names;
  read.keys(names);
  names.sort();
  TnConfig options;
  size_t chosen = shift;
  const auto set = [&](const TnString& name) {
    options.setValue(name, TnString(kNewValues[chosen++ % kNewValueCount]));
  };
  for (int i = first; i < names.count(); i += 2) set(*names.at(i));
  for (const std::string& word : words) set(tnOf(word));
  return options;
}

// The merge into the text of options other than the text's own reads back to exactly them: no
// setting of the text that they lack stays in force, and each one they hold reads as set.
void expectOptionsSetAnewReadBack(const TnConfig& read, const TnString& text, size_t shift) {
  std::vector<std::string> words;
  appendWordsOf(std::string(text.cStr(), static_cast<size_t>(text.length())), words);
  expectReadsBack(TnConfig(), TnConfig().mergeIntoTemplate(text));
  for (int first = 0; first < 2; ++first) {
    const TnConfig options = optionsSetAnew(read, words, first, shift);
    expectReadsBack(options, options.mergeIntoTemplate(text));
  }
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
  const TnString merged = first.mergeIntoTemplate(text);
  expectCommentLinesKept(first, text, merged);
  expectReadsBack(first, merged);
  expectReadsBack(first, first.mergeIntoTemplate(TnString()));
  expectReadsBack(first, first.mergeIntoTemplate(written));
  expectOptionsSetAnewReadBack(first, text, size > 0 ? data[size - 1] : 0);
  return 0;
}

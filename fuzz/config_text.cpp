// Key-and-value configuration texts (tn.conf, job.conf): the parser, the writer of the options
// it read, and the merge of those options into a template. What the writer and the merge write,
// into no template, into the written text or into the text itself, reads back to the same
// options; the lines the merge cuts a template into keep every entry whole; and the search for a
// setting anywhere in a text finds each one the parser reads.
#include "config/TnConfig.h"
#include "fuzz/FuzzSupport.h"

namespace {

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

// The value the search below is asked to find.
const TnString* wantedValue = nullptr;

bool isWantedValue(const TnString& value) { return value == *wantedValue; }

// The search that judges a file by everything it holds finds every setting the parser reads, with
// the value the parser kept.
void expectSearchFindsWhatIsRead(const TnConfig& options, const TnString& text) {
  TnStringList names;
  options.keys(names);
  for (int i = 0; i < names.count(); ++i) {
    wantedValue = &options.value(*names.at(i));
    FUZZ_CHECK(TnConfig::textHasSetting(text, *names.at(i), isWantedValue));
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
  expectSearchFindsWhatIsRead(first, text);
  expectReadsBack(first, first.mergeIntoTemplate(TnString()));
  expectReadsBack(first, first.mergeIntoTemplate(written));
  expectReadsBack(first, first.mergeIntoTemplate(text));
  return 0;
}

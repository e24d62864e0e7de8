// Key-and-value configuration texts (tn.conf, job.conf): the parser, the writer of the options
// it read, and the merge of those options into a template. What the writer and the merge write,
// into no template, into the written text or into the text itself, reads back to the same
// options; the lines the merge cuts a template into keep every entry whole.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TnString text = fuzzString(data, size);
  TnConfig first;
  first.parseText(text);
  const TnString written = first.text();
  expectReadsBack(first, written);
  expectLinesKeepEntriesWhole(first, text);
  expectLinesKeepEntriesWhole(first, written);
  expectReadsBack(first, first.mergeIntoTemplate(TnString()));
  expectReadsBack(first, first.mergeIntoTemplate(written));
  expectReadsBack(first, first.mergeIntoTemplate(text));
  return 0;
}

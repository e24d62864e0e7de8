// Every splitter and tokenizer over the same text.
#include "core/TnTokenizer.h"
#include "fuzz/FuzzSupport.h"

// Each splitter and tokenizer runs over the same text. Several of them share `out`, and their
// results are not checked, so these calls only have to finish without a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TnString text = fuzzString(data, size);
  TnStringList out;
  splitCommaList(text, out);
  TnStringHash hash;
  splitCommaListToHash(text, hash);
  tokenizeExpression(text, out);
  tokenizeParens(text, out);
  tokenizeCommas(text, out);
  tokenizeBrackets(text, out);
  splitCommaBrackets(text, out);
  splitUpperCaseRuns(text, out);
  splitTabs(text, out);
  splitSlashes(text, out);
  // The separator is the input's first byte, or ';' for an empty input, so the input chooses which
  // character is split on.
  splitOnChar(text, size > 0 ? static_cast<char>(data[0]) : ';', out);

  // Checks that splitWhitespace never yields an empty word or a word holding a space, tab, CR or
  // LF.
  TnStringList words;
  splitWhitespace(text, words);
  for (int i = 0; i < words.count(); ++i) {
    const TnString& word = *words.at(i);
    FUZZ_CHECK(word.length() > 0);
    for (int32_t at = 0; at < word.length(); ++at) {
      const char c = word.charAt(at);
      FUZZ_CHECK(c != ' ' && c != '\t' && c != '\r' && c != '\n');
    }
  }
  // Nothing is skipped: the runs put back together are the text.
  TnStringList runs;
  splitUpperCaseRuns(text, runs);
  TnString joined;
  for (int i = 0; i < runs.count(); ++i) joined += *runs.at(i);
  FUZZ_CHECK(joined == text);

  // These run for faults only: key and value are reused by both key splitters, and nothing is
  // compared.
  TnString before;
  TnString after;
  splitAtDot(text, before, after);
  TnString key;
  TnString value;
  splitKeyValue(text, key, value);
  splitKeyColon(text, key, value);
  return 0;
}

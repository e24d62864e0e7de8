// Key-and-value configuration texts (tn.conf, job.conf): the parser, the writer of the options
// it read, and the merge of those options into a template, which here is the same text. What
// the writer and the merge write, into no template or into the written text, reads back to the
// same options.
#include "config/TnConfig.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The options of the text, read back into a new set.
void expectReadsBack(const TnConfig& options, const TnString& text) {
  TnConfig back;
  back.parseText(text);
  FUZZ_CHECK(back.count() == options.count());
  FUZZ_CHECK(options.equals(back) && back.equals(options));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TnString text = fuzzString(data, size);
  TnConfig first;
  first.parseText(text);
  const TnString written = first.text();
  expectReadsBack(first, written);
  expectReadsBack(first, first.mergeIntoTemplate(TnString()));
  expectReadsBack(first, first.mergeIntoTemplate(written));
  const TnString merged = first.mergeIntoTemplate(text);
  TnConfig remerged;
  remerged.parseText(merged);
  return 0;
}

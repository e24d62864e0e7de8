// Frame-range texts and file-name pattern lists (img.[0001-0100].exr) expanded into one string
// per frame, in each order mode. The limit is lower than callers use, for speed and memory: up
// to it the expansion runs, past it the refusal. Every frame string carries the pattern's text,
// so an input of a kilobyte may make ten megabytes of strings, which the sanitizer's allocator
// holds on to long after they are freed.
#include "core/TnRangePattern.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int order = data[0] % 7;
  const TnString text = fuzzString(data + 1, size - 1);
  TnStringList out;
  constexpr int64_t kLimit = 10'000;
  const TnRangeResult result = expandRangeText(order, text, out, kLimit);
  FUZZ_CHECK(out.count() <= kLimit);
  if (result != TnRangeResult::ok) FUZZ_CHECK(out.count() == 0);
  isPlainRangeText(text);
  return 0;
}

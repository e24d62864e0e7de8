// Data trees in the paren form: what a parsed tree writes parses back into the same tree.
#include "core/TnDataTree.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TnDataTree first;
  if (!first.parse(fuzzString(data, size))) return 0;
  const TnString written = first.toText();
  TnDataTree second;
  FUZZ_CHECK(second.parse(written));
  FUZZ_CHECK(second.toText() == written);
  TnStringList flat;
  second.flatten(flat);
  TnDataTree copy(second);
  FUZZ_CHECK(copy.toText() == written);
  return 0;
}

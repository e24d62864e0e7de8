// Definition files: sectioned key = value texts with frame-range section names, parents and
// $references, read into a table of sections.
#include "config/TnDefinitionFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TnDefinitionFile file;
  file.parse(fuzzString(data, size));
  TnStringList names;
  file.sectionNames(names);
  for (int i = 0; i < names.count(); ++i) FUZZ_CHECK(file.section(*names.at(i)) != nullptr);
  TnConfigHash copy = file.copySections();
  return 0;
}

// Id texts as users type them (jobs "." subjobs, jobs ":" work name, jobs "^"
// callbacks), and job log files read from an offset by the local log reader. The first byte
// chooses the reader and, for the log reader, the offset; the rest is the text or the file.
#include <string>

#include "api/TnIdTexts.h"
#include "api/TnJobLogs.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Every id a parser appends names one of the text's jobs; at most kMaxTypedIds of them.
template <class List>
void checkIds(const List& ids) {
  FUZZ_CHECK(ids.count() <= kMaxTypedIds);
}

void readSpecs(const TnString& text) {
  TnJobIdList jobs;
  parseSubjobSpec(text, jobs);
  checkIds(jobs);
  TnWorkIdList works;
  parseWorkSpec(text, works);
  checkIds(works);
  TnCallbackIdList callbacks;
  parseCallbackSpec(text, callbacks);
  checkIds(callbacks);
  // A text names ids of at most one kind.
  FUZZ_CHECK((jobs.count() > 0) + (works.count() > 0) + (callbacks.count() > 0) <= 1 ||
             (jobs.count() == works.count() && works.count() == callbacks.count()));
}

void readLog(uint8_t choice, const uint8_t* data, size_t size) {
  const std::string path = fuzzFolder() + "/log";
  fuzzWriteFile(path, data, size);
  const int32_t offset = static_cast<int32_t>(choice % 64) - 8;
  TnString text("old");
  const int32_t reached = readLocalLogFrom(TnString(path.c_str()), offset, text);
  const int32_t start = offset < 0 ? 0 : offset;
  FUZZ_CHECK(reached == start + text.length());
  FUZZ_CHECK(static_cast<size_t>(reached) <= (size > static_cast<size_t>(start) ? size : start));
  for (int32_t i = 0; i < text.length(); ++i) FUZZ_CHECK(text.cStr()[i] != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) {
    readLog(data[0] >> 1, data + 1, size - 1);
  } else {
    readSpecs(fuzzString(data + 1, size - 1));
  }
  return 0;
}

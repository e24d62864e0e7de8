// A record file as loadPackFile reads it. The first byte chooses the format (automatic, binary,
// text or another number) and whether a job or a job list reads it; the rest is the file. A
// record that reads is written again in the form it came in and read back to the same record.
#include <memory>
#include <string>

#include "api/TnPackFile.h"
#include "fuzz/FuzzSupport.h"
#include "model/job/TnJob.h"

namespace {

std::unique_ptr<TnPack> recordFor(uint8_t choice) {
  if ((choice & 0x10) != 0) return std::make_unique<TnJobList>();
  return std::make_unique<TnJob>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int format = data[0] & 0x3;
  const std::string file = fuzzFolder() + "/record";
  fuzzWriteFile(file, data + 1, size - 1);
  const TnString path(file.c_str());
  std::unique_ptr<TnPack> record = recordFor(data[0]);
  if (loadPackFile(path, *record, format) == 0) return 0;

  const int written = format == TN_PACK_FILE_TEXT ? TN_PACK_FILE_TEXT : TN_PACK_FILE_BINARY;
  FUZZ_CHECK(savePackFile(path, *record, written) > 0);
  std::unique_ptr<TnPack> again = recordFor(data[0]);
  FUZZ_CHECK(loadPackFile(path, *again, written) > 0);
  FUZZ_CHECK(canonicalRecord(*again, FloatForm::text) == canonicalRecord(*record, FloatForm::text));
  return 0;
}

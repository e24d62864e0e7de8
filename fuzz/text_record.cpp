// Every record the object factory builds, read from the text form: the first byte chooses the
// type code, the rest is the document. A list of records must read the same whether or not it
// read its elements while the text was parsed.
#include <memory>

#include "core/TnObjectFactory.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::unique_ptr<TnPack> first(createRecordForByte(data[0]));
  std::unique_ptr<TnPack> second(createRecordForByte(data[0]));
  if (!first || !second) return 0;
  checkTextRoundTrip(*first, *second, data + 1, size - 1);
  std::unique_ptr<TnPack> streamed(createRecordForByte(data[0]));
  std::unique_ptr<TnPack> whole(createRecordForByte(data[0]));
  checkTextPathsAgree(*streamed, *whole, data + 1, size - 1);
  return 0;
}

// Message envelopes in the text form. The text never creates the content, so the first byte
// chooses a factory record for the envelope to hold, which the text then fills.
#include "core/TnMessage.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TnMessage first;
  TnMessage second;
  first.setContent(createFactoryRecordForByte(data[0]));
  second.setContent(createFactoryRecordForByte(data[0]));
  checkTextRoundTrip(first, second, data + 1, size - 1);
  return 0;
}

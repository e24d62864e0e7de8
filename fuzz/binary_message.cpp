// Whole message envelopes in the binary form, as they arrive from the network: the content is
// built by the object factory from the type code on the wire.
#include "core/TnMessage.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TnMessage first;
  TnMessage second;
  checkBinaryRoundTrip(first, second, data, size);
  // A copy packs and reads the content again through the factory.
  const TnMessage copy(first);
  FUZZ_CHECK(canonicalRecord(copy, FloatForm::bits) == canonicalRecord(first, FloatForm::bits));
  return 0;
}

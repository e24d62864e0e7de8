// What a client takes from a supervisor's answers, and from its cache file: the input is read
// as an envelope, whose redirect host name or domain record is used only when the envelope names
// it truly, and as the contents of a cache file, used only when it is a dotted address.
#include "core/TnAddress.h"
#include "fuzz/FuzzSupport.h"
#include "net/TnEncode.h"
#include "net/TnSupervisorAnswer.h"
#include "net/TnSupervisorCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  TnMessage answer;
  decodeBinary(answer, bytes, static_cast<int64_t>(size));
  if (const TnHostName* host = redirectTarget(answer)) {
    FUZZ_CHECK(answer.content() == host && answer.contentType() == TnHostName::kTypeCode);
  }
  if (const TnDomain* domain = domainAnswer(answer)) {
    FUZZ_CHECK(answer.content() == domain && answer.contentType() == TnDomain::kTypeCode);
  }
  FUZZ_CHECK(redirectTarget(answer) == nullptr || domainAnswer(answer) == nullptr);

  const TnString address = cachedSupervisorAddress(bytes, static_cast<int64_t>(size));
  if (address.length() > 0) {
    FUZZ_CHECK(isValidDottedAddress(address));
    FUZZ_CHECK(address == fuzzString(data, size));
  }
  return 0;
}

// What the job side takes from outside: the input is read as the contents of the clock cache
// file, whose offset is used only when the whole file is a plain decimal within 32 bits.
#include <cctype>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "model/job/TnSupervisorClock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  if (const auto offset = clockCacheOffset(bytes, static_cast<int64_t>(size))) {
    const std::string text(bytes, size);
    for (size_t at = 0; at < size; ++at) {
      FUZZ_CHECK(std::isdigit(static_cast<unsigned char>(text[at])) || (at == 0 && text[0] == '-'));
    }
    FUZZ_CHECK(std::strtoll(text.c_str(), nullptr, 10) == *offset);
  }
  return 0;
}

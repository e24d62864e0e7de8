// Sums of the 32-bit counters and sequence numbers that records carry: they wrap around in two's
// complement, as the peers that send them count, so no value a peer sends makes them overflow.
#pragma once

#include <cstdint>

inline int32_t wrappingSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

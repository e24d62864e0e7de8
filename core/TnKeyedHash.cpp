#include "core/TnKeyedHash.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#include "platform/PlatformClock.h"
#include "platform/PlatformRandom.h"

namespace {

struct HashKey {
  uint64_t k0;
  uint64_t k1;
};

// Without the system's random source (never seen on a working system) the key is the clock's and
// the process's, still unknown to whoever chose the names before the process started.
HashKey drawKey() {
  HashKey key{};
  if (!platformUnpredictableBytes(&key, sizeof key)) {
    key = {static_cast<uint64_t>(platformMonotonicMilliseconds()),
           static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL};
  }
  return key;
}

HashKey& processKey() {
  static HashKey key = drawKey();
  return key;
}

uint64_t rotateLeft(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct SipState {
  uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = rotateLeft(v1, 13);
    v1 ^= v0;
    v0 = rotateLeft(v0, 32);
    v2 += v3;
    v3 = rotateLeft(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotateLeft(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotateLeft(v1, 17);
    v1 ^= v2;
    v2 = rotateLeft(v2, 32);
  }

  // One compression round per word.
  void absorb(uint64_t word) {
    v3 ^= word;
    round();
    v0 ^= word;
  }
};

// Eight bytes as a little-endian word, whatever the machine's order.
uint64_t wordAt(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The last 0 to 7 bytes, little-endian. Behind eight bytes or more, they are the top of the
// word that ends with them, read at once.
uint64_t tailWord(const unsigned char* p, int count, bool wordBefore) {
  if (count == 0) return 0;
  if (wordBefore) return wordAt(p + count - 8) >> (8 * (8 - count));
  uint64_t word = 0;
  for (int i = count - 1; i >= 0; --i) word = (word << 8) | p[i];
  return word;
}

}  // namespace

uint64_t keyedHash(const char* bytes, int64_t length) {
  const HashKey& key = processKey();
  SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
             key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  int64_t left = length > 0 ? length : 0;
  for (; left >= 8; left -= 8, p += 8) s.absorb(wordAt(p));
  s.absorb((static_cast<uint64_t>(length) << 56) |
           tailWord(p, static_cast<int>(left), length >= 8));
  s.v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

void setKeyedHashKey(uint64_t k0, uint64_t k1) { processKey() = {k0, k1}; }

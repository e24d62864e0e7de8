// The pseudo-random numbers of the library's waits and choices: a 15-bit generator, so that
// every draw lies in 0 to 32767 on any system, as the formulas that scale a draw by 32768
// expect. Its draws are those of the portable generator given as an example in the C standard
// (state = state * 1103515245 + 12345, draw = state / 65536 mod 32768), so a seed names one
// sequence everywhere. The process has one generator, seeded from the clock and the process id
// at its first draw unless a caller seeded it before; tests seed it to know the draws.
//
// Beside it, the system's random source, for what others must not guess (file names in shared
// folders, hash keys): its bytes follow no seed and are never those of the generator.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kPlatformRandomMax = 32767;

// One sequence of draws, for callers that want their own (and tests that predict the process's).
class PlatformRandom15 {
 public:
  explicit PlatformRandom15(uint32_t seed) : state_(seed) {}
  // The next draw, 0 to kPlatformRandomMax.
  int next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ / 65536u) % 32768u);
  }

 private:
  uint32_t state_;
};

// The next draw of the process's generator, 0 to kPlatformRandomMax. Safe from several threads.
int platformRandom();
// Restarts the process's generator with the seed: the next draws are those of
// PlatformRandom15(seed).
void platformSeedRandom(uint32_t seed);

// Fills the `count` bytes at `bytes` from the system's random source; false, the bytes
// unspecified, when the source gives none.
[[nodiscard]] bool platformUnpredictableBytes(void* bytes, size_t count);

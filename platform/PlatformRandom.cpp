/*
 * Keeps one process-wide PlatformRandom15 behind a mutex, created lazily from the clock and
 * process id on the first draw unless a seed came first. The system source is read separately
 * through getrandom and never touches that generator.
 */
#include "platform/PlatformRandom.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include <mutex>
#include <optional>

#include "platform/PlatformClock.h"

namespace {

struct ProcessGenerator {
  std::mutex lock;
  std::optional<PlatformRandom15> generator;
};

ProcessGenerator& processGenerator() {
  static ProcessGenerator made;
  return made;
}

// Processes started together on one farm spread over different sequences.
uint32_t unseededStart() {
  return static_cast<uint32_t>(platformMonotonicMilliseconds()) ^
         (static_cast<uint32_t>(::getpid()) << 16);
}

}  // namespace

int platformRandom() {
  ProcessGenerator& process = processGenerator();
  std::lock_guard<std::mutex> hold(process.lock);
  // Creating the generator under the same lock as the draw keeps two first callers from seeding it
  // twice.
  if (!process.generator) process.generator.emplace(unseededStart());
  return process.generator->next();
}

void platformSeedRandom(uint32_t seed) {
  ProcessGenerator& process = processGenerator();
  std::lock_guard<std::mutex> hold(process.lock);
  process.generator.emplace(seed);
}

bool platformUnpredictableBytes(void* bytes, size_t count) {
  auto* at = static_cast<unsigned char*>(bytes);
  while (count > 0) {
    const ssize_t got = ::getrandom(at, count, 0);
    if (got < 0 && errno == EINTR) continue;
    // A zero count would loop without end, so it counts as a failure like an error.
    if (got <= 0) return false;
    at += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

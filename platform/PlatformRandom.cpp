#include "platform/PlatformRandom.h"

#include <unistd.h>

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
  if (!process.generator) process.generator.emplace(unseededStart());
  return process.generator->next();
}

void platformSeedRandom(uint32_t seed) {
  ProcessGenerator& process = processGenerator();
  std::lock_guard<std::mutex> hold(process.lock);
  process.generator.emplace(seed);
}

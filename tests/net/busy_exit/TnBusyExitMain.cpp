// A program that exits while one of its threads is still inside the library, as a host may quit
// while a submission runs on a worker thread. The thread goes round and round: it compresses and
// inflates a buffer (through the pooled streams, and through a stream of its own that ends and
// gives its memory back to the shelf), reads the client configuration (tn.conf in the folder that
// TN_CONFIG_FOLDER names, through the file cache) and takes the sender's identity (MAC address,
// user name). Once it has gone round a few times, the main thread calls exit(0).
//
// The exit is held open after the library's own exit handlers, until the thread has gone round a
// few more times, so that it meets whatever those handlers left behind: the hold is registered
// before the library's state is first made, so it runs after the handlers made with that state.
// The program ends with status 0 and nothing on standard error, or with 2 (no rounds before the
// exit), 3 (no rounds after the handlers: the thread is stuck) or 4 (a round gave a wrong result).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "config/TnClientConfig.h"
#include "config/TnHostName.h"
#include "net/TnClientIdentity.h"
#include "net/TnCompression.h"

namespace {

constexpr int kRounds = 3;
constexpr auto kLongestWait = std::chrono::seconds(20);
// The port tn.conf names.
constexpr int32_t kConfiguredPort = 7777;

std::atomic<int> rounds{0};

[[noreturn]] void fail(int status, const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::_Exit(status);
}

// True once the thread has gone round `count` times in all, false when it did not within the
// longest wait.
bool waitForRounds(int count) {
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (rounds.load() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void holdExitOpen() {
  if (!waitForRounds(rounds.load() + kRounds)) fail(3, "the thread stopped going round at exit");
}

bool compressionHolds(const std::string& text, bool secret) {
  const TnByteBlock packed =
      compressBuffer(text.data(), static_cast<int64_t>(text.size()), 0, secret);
  if (!packed.isPresent()) return false;
  const TnByteBlock unpacked =
      uncompressBuffer(packed.data(), packed.size(), static_cast<int64_t>(text.size()));
  return unpacked.isPresent() &&
         std::string(unpacked.data(), static_cast<size_t>(unpacked.size())) == text;
}

void goRound() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "frame " + std::to_string(i) + " of /mnt/show/sq010\n";
  for (;;) {
    if (!compressionHolds(text, false) || !compressionHolds(text, true)) {
      fail(4, "a buffer did not come back from compression");
    }
    const TnClientConfig config;
    if (config.supervisorPort() != kConfiguredPort) fail(4, "tn.conf did not read");
    static_cast<void>(localMacAddress());
    if (currentUserName().length() == 0) fail(4, "no user name");
    ++rounds;
  }
}

}  // namespace

int main() {
  std::atexit(holdExitOpen);
  std::thread(goRound).detach();
  if (!waitForRounds(kRounds)) fail(2, "the thread did not go round");
  std::exit(0);
}

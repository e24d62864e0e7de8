// Secrets read from configuration files are wiped before their memory is freed, and nothing keeps
// them once the reader is gone. This test
// program replaces the global allocation functions with ones that, while a secret is watched,
// look for its bytes in every block freed through them, which is how the library frees strings.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "config/TnClientConfig.h"
#include "config/TnConfig.h"
#include "config/TnDefaults.h"
#include "support/TnFileEdits.h"
#include "support/TnLiveBytesScan.h"
#include "support/TnSavedEnvironment.h"
#include "support/TnTempFolder.h"

namespace {

std::atomic<const char*> watchedSecret{nullptr};
std::atomic<size_t> watchedLength{0};
std::atomic<int> blocksHoldingIt{0};

void inspectFreed(void* block) {
  const char* secret = watchedSecret.load();
  if (block == nullptr || secret == nullptr) return;
  if (memmem(block, malloc_usable_size(block), secret, watchedLength.load()) != nullptr) {
    ++blocksHoldingIt;
  }
}

void* allocate(std::size_t size) { return std::malloc(size > 0 ? size : 1); }

// Counts the freed blocks that hold the secret while it lives.
class FreedBlockWatch {
 public:
  explicit FreedBlockWatch(const char* secret) {
    blocksHoldingIt = 0;
    watchedLength = strlen(secret);
    watchedSecret = secret;
  }
  ~FreedBlockWatch() { watchedSecret = nullptr; }
  int found() const { return blocksHoldingIt.load(); }
};

}  // namespace

// The replacements pair malloc with free themselves, which g++ cannot tell from a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (void* block = allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept {
  inspectFreed(block);
  std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { operator delete(block); }

namespace {

// A tn.conf with drive maps that carry a password: long enough that the file's text, its
// translation and the map's value all live on the heap.
TEST(TnSecretWipe, ReadingTnConfLeavesNoPasswordInFreedMemory) {
  SavedEnvironment environment{
      {"TN_CONFIG_FOLDER", "TN_COMMON_DATA_FOLDER", "TN_DIR", "TN_SUPERVISOR", "TN_DOMAIN"}};
  TempFolder folder;
  setenv("TN_CONFIG_FOLDER", folder.path().c_str(), 1);
  setenv("TN_COMMON_DATA_FOLDER", folder.path().c_str(), 1);
  const char* secret = "Sup3rS3cretPw";
  const std::string path = folder.write(
      "tn.conf", std::string("# farm settings\r\ntn_supervisor = supe1\r\n") +
                     "client_drive_map = {Z:|ann:" + secret + "@fileserver/projects/share\r\n" +
                     "Y:|bob:" + secret + "@otherserver/renders/share}\r\nclient_timeout = 9\r\n");
  // Settled, as a file that a reader could keep for later requests.
  waitForStampsToSettle();
  const TnString configPath(path.c_str());
  const TnString needle(secret);
  {
    FreedBlockWatch watch(secret);
    {
      const TnConfig config(configPath);
      EXPECT_TRUE(config.value("client_drive_map").contains(needle));
    }
    {
      const TnClientConfig client;
      EXPECT_TRUE(client.clientDriveMap().contains(needle));
      EXPECT_EQ(client.clientTimeout(), 9);
    }
    EXPECT_EQ(watch.found(), 0);
  }
  // Nothing keeps the file's options for later requests while they name a password.
  if (LiveBytesScan::available()) {
    EXPECT_EQ(LiveBytesScan::blocksHolding(secret), 0);
  }
  resetInstallDirectory();
}

}  // namespace

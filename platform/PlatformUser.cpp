#include "platform/PlatformUser.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>

namespace {

// Entries hold a handful of short texts; a database that asks for more than this is refused
// rather than followed without bound.
constexpr std::size_t kMaxEntryBytes = std::size_t{1} << 20;
constexpr std::size_t kDefaultEntryBytes = 1024;
constexpr int kMaxInterruptions = 8;

std::size_t initialEntryBytes() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (suggested <= 0) return kDefaultEntryBytes;
  const auto size = static_cast<std::size_t>(suggested);
  return size < kMaxEntryBytes ? size : kMaxEntryBytes;
}

}  // namespace

bool platformEffectiveUserName(const std::function<void(const char* name)>& take) {
  const uid_t user = geteuid();
  int interruptions = 0;
  for (std::size_t size = initialEntryBytes(); size <= kMaxEntryBytes;) {
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[size]);
    if (!scratch) return false;
    passwd entry{};
    passwd* found = nullptr;
    const int result = getpwuid_r(user, &entry, scratch.get(), size, &found);
    if (result == ERANGE) {
      size *= 2;
      continue;
    }
    if (result == EINTR && ++interruptions < kMaxInterruptions) continue;
    if (result != 0 || found == nullptr || found->pw_name == nullptr) return false;
    take(found->pw_name);
    return true;
  }
  return false;
}

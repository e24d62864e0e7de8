#include "platform/PlatformUser.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "platform/PlatformLasting.h"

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

namespace {

// The name the user database gave for a user id, kept for the life of the process: a lookup
// goes through the name service (several system calls) and every envelope a client sends asks
// for it. Only a found name is kept; a failed lookup is tried again at the next call. Never
// destroyed, so that a thread stamping an envelope at exit keeps it; at exit or unload the name
// is forgotten.
struct KnownUser {
  std::mutex lock;
  bool known = false;
  uid_t user = 0;
  std::string name;

  void releaseIdle() {
    const std::lock_guard<std::mutex> hold(lock);
    known = false;
    std::string().swap(name);
  }
};

KnownUser& knownUser() {
  static PlatformLasting<KnownUser> known;
  return known.get();
}

bool rememberedName(uid_t user, std::string& name) {
  KnownUser& known = knownUser();
  const std::lock_guard<std::mutex> guard(known.lock);
  if (!known.known || known.user != user) return false;
  name = known.name;
  return true;
}

void rememberName(uid_t user, const std::string& name) {
  KnownUser& known = knownUser();
  const std::lock_guard<std::mutex> guard(known.lock);
  known.known = true;
  known.user = user;
  known.name = name;
}

bool lookUpUserName(uid_t user, std::string& name) {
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
    name = found->pw_name;
    return true;
  }
  return false;
}

}  // namespace

bool platformEffectiveUserName(const std::function<void(const char* name)>& take) {
  const uid_t user = geteuid();
  std::string name;
  if (!rememberedName(user, name)) {
    if (!lookUpUserName(user, name)) return false;
    rememberName(user, name);
  }
  take(name.c_str());
  return true;
}

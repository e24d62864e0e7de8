/*
 * Keeps the last supervisor address in a private per-user file in the private cache folder.
 * freshAddress reads it back only while the file is newer than the configuration file and younger
 * than kMaxAgeSeconds, and only when it holds a dotted address. write replaces the file whole. An
 * empty folder or user name gives an empty path, which disables both.
 */
#include "net/TnSupervisorCache.h"

#include "config/TnDefaults.h"
#include "config/TnHostName.h"
#include "core/TnAddress.h"
#include "core/TnFiles.h"
#include "platform/PlatformFiles.h"

namespace {

// "255.255.255.255" is the longest dotted address; a longer file holds none.
constexpr int64_t kMaxAddressBytes = 15;

TnString cachePathFor(const TnString& folder, const TnString& user) {
  if (folder.length() == 0 || user.length() == 0) return TnString();
  TnString path(folder);
  path.append("/supervisor_");
  path += user;
  path.append(".tmp");
  return path;
}

// Up to one byte past the longest address, so that a longer file shows as one.
int64_t readAddressBytes(PlatformFile& file, char* bytes) {
  int64_t size = 0;
  // Stops at 16 bytes or at end of file, so a longer file returns 16, which
  // cachedSupervisorAddress rejects. A read error gives -1.
  while (size <= kMaxAddressBytes) {
    const int64_t got = file.read(bytes + size, kMaxAddressBytes + 1 - size);
    if (got < 0) return -1;
    if (got == 0) break;
    size += got;
  }
  return size;
}

}  // namespace

TnSupervisorCache::TnSupervisorCache()
    : path_(cachePathFor(privateCacheFolder(), currentUserName())) {}

TnString TnSupervisorCache::freshAddress(const TnString& configPath, int64_t now) const {
  const char* path = systemPath(path_);
  if (path_.length() == 0 || path == nullptr) return TnString();
  PlatformFile file(path, PlatformFile::Mode::kReadPrivate);
  PlatformFileStatus status;
  if (!file.isOpen() || !file.status(status)) return TnString();
  if (!isSupervisorCacheFresh(fileModificationTime(configPath), status.modified, now)) {
    return TnString();
  }
  char bytes[kMaxAddressBytes + 1];
  const int64_t size = readAddressBytes(file, bytes);
  return size < 0 ? TnString() : cachedSupervisorAddress(bytes, size);
}

bool TnSupervisorCache::write(const TnString& address) const {
  return path_.length() > 0 && replaceFile(path_, address, PlatformReplaceKind::kPrivate);
}

bool isSupervisorCacheFresh(int64_t configModified, int64_t cacheModified, int64_t now) {
  // A cache time that is not positive is never fresh, and the cache must be strictly newer than
  // the configuration.
  return cacheModified > 0 && configModified < cacheModified &&
         now - cacheModified < TnSupervisorCache::kMaxAgeSeconds;
}

TnString cachedSupervisorAddress(const char* bytes, int64_t size) {
  // An empty or over-long read gives an empty address, as does text that is not a dotted address.
  if (size <= 0 || size > kMaxAddressBytes) return TnString();
  const TnString text(bytes, static_cast<int32_t>(size));
  return isValidDottedAddress(text) ? text : TnString();
}

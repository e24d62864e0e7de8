// The file that remembers, for one user, the supervisor that the last discovery found, so that
// the user's next clients ask it without a broadcast while the file is fresh:
// "supervisor_<user>.tmp" in the user's private cache folder (privateCacheFolder,
// config/TnDefaults.h), holding the supervisor's dotted IPv4 address and nothing else.
//
// Its contents decide where requests go, so it is trusted only when it is a regular file of the
// user's own, not a link and writable by nobody else, and only when it holds a valid dotted
// address; any other file counts as no cache. It is never written through a link, nor when it
// belongs to someone else.
#pragma once

#include <cstdint>

#include "core/TnString.h"

class TnSupervisorCache {
 public:
  // How long a written address stays fresh, in seconds.
  static constexpr int64_t kMaxAgeSeconds = 600;

  // The current user's file; without a path (nothing is read or written) when the private
  // folder is refused or the user's name is unknown.
  TnSupervisorCache();
  explicit TnSupervisorCache(const TnString& path) : path_(path) {}

  const TnString& path() const { return path_; }

  // The cached address when the file is fresh at `now` (seconds since 1970): written after the
  // configuration file `configPath` last changed and less than kMaxAgeSeconds before `now`.
  // Empty when it is not fresh, not trusted or holds no address.
  [[nodiscard]] TnString freshAddress(const TnString& configPath, int64_t now) const;
  // Replaces the file with one that holds the address alone, readable and writable by the user
  // alone (a reader sees the old file or the new one, whole); false when it cannot.
  bool write(const TnString& address) const;

 private:
  TnString path_;
};

// The rule of freshness on modification times in seconds since 1970: a configuration changed
// after the cache makes it stale at once, and so does its age reaching kMaxAgeSeconds. A cache
// that was never written (time 0) is never fresh.
[[nodiscard]] bool isSupervisorCacheFresh(int64_t configModified, int64_t cacheModified,
                                          int64_t now);
// The address a cache file's bytes name: the bytes themselves when they are a valid dotted
// address, else empty.
[[nodiscard]] TnString cachedSupervisorAddress(const char* bytes, int64_t size);

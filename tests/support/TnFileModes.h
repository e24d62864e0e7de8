// The permission bits of a file, and a umask set for one test and put back when it ends, so that
// the modes a test expects do not hang on the umask it was started with.
#pragma once

#include <sys/stat.h>

#include <string>

// The permission bits (07777) of the path itself, or ~0 when it cannot be examined.
inline unsigned permissionsOf(const std::string& path) {
  struct stat raw {};
  return lstat(path.c_str(), &raw) == 0 ? raw.st_mode & 07777 : ~0u;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
  ~ScopedUmask() { umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

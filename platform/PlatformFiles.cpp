#include "platform/PlatformFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A tree nested deeper than this is left in place below that depth: each level holds an open
// folder while its children go, so the depth is bounded before descriptors or the stack run out.
constexpr int kMaxRemovalDepth = 256;

// Largest single read or write handed to the system; larger requests loop.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;

std::atomic<int64_t> statusCount{0};
std::atomic<int64_t> listingCount{0};

void fillStatus(const struct stat& raw, PlatformFileStatus& status) {
  status.isDirectory = S_ISDIR(raw.st_mode);
  status.isRegular = S_ISREG(raw.st_mode);
  status.isSymbolicLink = S_ISLNK(raw.st_mode);
  status.size = static_cast<int64_t>(raw.st_size);
  status.modified = static_cast<int64_t>(raw.st_mtime);
  status.permissions = static_cast<uint32_t>(raw.st_mode) & 0777u;
}

int openFlags(PlatformFile::Mode mode) {
  switch (mode) {
    case PlatformFile::Mode::kRead:
      // Without blocking: a FIFO with no writer would otherwise hold the open for good.
      return O_RDONLY | O_NONBLOCK;
    case PlatformFile::Mode::kWrite:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case PlatformFile::Mode::kAppend:
      return O_WRONLY | O_CREAT | O_APPEND;
    // Without following a link, and without blocking, as for reading.
    case PlatformFile::Mode::kReadPrivate:
      return O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
    case PlatformFile::Mode::kWritePrivate:
      return O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK;
  }
  return O_RDONLY;
}

bool isPrivateMode(PlatformFile::Mode mode) {
  return mode == PlatformFile::Mode::kReadPrivate || mode == PlatformFile::Mode::kWritePrivate;
}

int openRetrying(const char* path, int flags, mode_t created = 0666) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, created);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int openAtRetrying(int folder, const char* name, int flags) {
  int fd;
  do {
    fd = ::openat(folder, name, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads every entry name of the open folder `fd` (which stays open) before anything is removed,
// so that removal never disturbs the listing.
std::vector<std::string> entryNamesAt(int fd) {
  std::vector<std::string> names;
  const int listing = ::dup(fd);
  if (listing < 0) return names;
  DIR* folder = ::fdopendir(listing);
  if (folder == nullptr) {
    ::close(listing);
    return names;
  }
  // Reading from the start, whatever position the duplicate shares with `fd`.
  ::rewinddir(folder);
  while (const dirent* entry = ::readdir(folder)) names.emplace_back(entry->d_name);
  ::closedir(folder);
  return names;
}

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void removeEntryAt(int parent, const char* name, int depth) {
  if (isDotOrDotDot(name)) return;
  struct stat raw {};
  if (::fstatat(parent, name, &raw, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(raw.st_mode)) {
    ::unlinkat(parent, name, 0);
    return;
  }
  if (depth >= kMaxRemovalDepth) return;
  // O_NOFOLLOW: should the folder have been swapped for a link since it was examined, the open
  // fails instead of entering the link's target.
  const int folder = openAtRetrying(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (folder < 0) return;
  for (const std::string& child : entryNamesAt(folder)) {
    removeEntryAt(folder, child.c_str(), depth + 1);
  }
  ::close(folder);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

// What an opened file must be for its mode. A file opened for reading must be a regular file: a
// FIFO, a device or a socket may never end or never answer. A private file must also be the
// effective user's own and writable by nobody else; one opened for writing then gets mode 0600
// and is emptied.
bool acceptOpened(int fd, PlatformFile::Mode mode) {
  if (mode == PlatformFile::Mode::kWrite || mode == PlatformFile::Mode::kAppend) return true;
  struct stat raw {};
  if (::fstat(fd, &raw) != 0 || !S_ISREG(raw.st_mode)) return false;
  if (!isPrivateMode(mode)) return true;
  if (raw.st_uid != ::geteuid() || (raw.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  if (mode == PlatformFile::Mode::kReadPrivate) return true;
  return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::ftruncate(fd, 0) == 0;
}

int openFile(const char* path, PlatformFile::Mode mode) {
  if (path == nullptr) return -1;
  const int flags = openFlags(mode);
  const int fd = openRetrying(path, flags, isPrivateMode(mode) ? S_IRUSR | S_IWUSR : 0666);
  if (fd < 0) return -1;
  if (!acceptOpened(fd, mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads and writes then block as usual (on a regular file they never wait anyway).
  if ((flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

bool platformStatus(const char* path, PlatformFileStatus& status) {
  statusCount.fetch_add(1, std::memory_order_relaxed);
  struct stat raw {};
  if (path == nullptr || ::stat(path, &raw) != 0) return false;
  fillStatus(raw, status);
  return true;
}

bool platformLinkStatus(const char* path, PlatformFileStatus& status) {
  statusCount.fetch_add(1, std::memory_order_relaxed);
  struct stat raw {};
  if (path == nullptr || ::lstat(path, &raw) != 0) return false;
  fillStatus(raw, status);
  return true;
}

PlatformFile::PlatformFile(const char* path, Mode mode) : fd_(openFile(path, mode)) {}

PlatformFile::PlatformFile(PlatformFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PlatformFile::~PlatformFile() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t PlatformFile::read(void* bytes, int64_t count) {
  if (fd_ < 0 || count < 0) return -1;
  const auto wanted = static_cast<size_t>(count < kMaxTransfer ? count : kMaxTransfer);
  ssize_t got;
  do {
    got = ::read(fd_, bytes, wanted);
  } while (got < 0 && errno == EINTR);
  return static_cast<int64_t>(got);
}

bool PlatformFile::writeAll(const void* bytes, int64_t count) {
  if (fd_ < 0 || count < 0) return false;
  const auto* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const auto piece = static_cast<size_t>(count < kMaxTransfer ? count : kMaxTransfer);
    const ssize_t put = ::write(fd_, next, piece);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    next += put;
    count -= put;
  }
  return true;
}

bool PlatformFile::seek(int64_t offset) {
  return fd_ >= 0 && offset >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool PlatformFile::status(PlatformFileStatus& status) const {
  struct stat raw {};
  if (fd_ < 0 || ::fstat(fd_, &raw) != 0) return false;
  fillStatus(raw, status);
  return true;
}

PlatformFileQueries platformFileQueries() {
  return {statusCount.load(std::memory_order_relaxed),
          listingCount.load(std::memory_order_relaxed)};
}

bool platformListFolder(const char* path, const std::function<void(const char*)>& visit) {
  listingCount.fetch_add(1, std::memory_order_relaxed);
  DIR* folder = path != nullptr ? ::opendir(path) : nullptr;
  if (folder == nullptr) return false;
  while (const dirent* entry = ::readdir(folder)) visit(entry->d_name);
  ::closedir(folder);
  return true;
}

PlatformFolderRemover::PlatformFolderRemover(const char* path)
    : fd_(path != nullptr ? openRetrying(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW) : -1) {}

PlatformFolderRemover::~PlatformFolderRemover() {
  if (fd_ >= 0) ::close(fd_);
}

void PlatformFolderRemover::removeEntry(const char* name) {
  // A name with a separator would pass through folders that were never examined.
  if (fd_ < 0 || name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr) return;
  removeEntryAt(fd_, name, 0);
}

bool platformRemoveFile(const char* path) { return path != nullptr && ::unlink(path) == 0; }

bool platformRemoveFolder(const char* path) { return path != nullptr && ::rmdir(path) == 0; }

bool platformMakeFolder(const char* path) { return path != nullptr && ::mkdir(path, 0777) == 0; }

bool platformMakeFolderOwnerUsable(const char* path) {
  struct stat raw {};
  if (path == nullptr || ::lstat(path, &raw) != 0 || !S_ISDIR(raw.st_mode)) return false;
  if ((raw.st_mode & S_IRWXU) == S_IRWXU) return true;
  return ::chmod(path, (raw.st_mode & 07777) | S_IRWXU) == 0;
}

bool platformChangeDirectory(const char* path) { return path != nullptr && ::chdir(path) == 0; }

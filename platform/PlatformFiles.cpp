#include "platform/PlatformFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformRandom.h"

namespace {

// A tree nested deeper than this is left in place below that depth: each level holds an open
// folder while its children go, so the depth is bounded before descriptors or the stack run out.
constexpr int kMaxRemovalDepth = 256;

// Largest single read or write handed to the system; larger requests loop.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;

std::atomic<int64_t> statusCount{0};
std::atomic<int64_t> listingCount{0};

int64_t nanosecondsOf(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void fillStatus(const struct stat& raw, PlatformFileStatus& status) {
  status.isDirectory = S_ISDIR(raw.st_mode);
  status.isRegular = S_ISREG(raw.st_mode);
  status.isSymbolicLink = S_ISLNK(raw.st_mode);
  status.size = static_cast<int64_t>(raw.st_size);
  status.modified = static_cast<int64_t>(raw.st_mtime);
  status.permissions = static_cast<uint32_t>(raw.st_mode) & 0777u;
  status.device = static_cast<uint64_t>(raw.st_dev);
  status.inode = static_cast<uint64_t>(raw.st_ino);
  status.modifiedNanoseconds = nanosecondsOf(raw.st_mtim);
  status.changedNanoseconds = nanosecondsOf(raw.st_ctim);
}

// Refusals of this file's own, told apart from the system's error numbers (all positive). A
// replacement refuses another user's file for a secret; an open never does.
constexpr int kNotRegular = -1;
constexpr int kNotPrivate = -2;
constexpr int kOthersFile = -3;

// Tries at a free name for the new file of a replacement before giving up.
constexpr int kMaxReplacementNames = 64;

std::atomic<PlatformReplaceStep> failingStep{PlatformReplaceStep::kNone};

// Every mode opens without blocking, since a FIFO with no peer would hold the open for good; a
// FIFO with a peer opens and is refused after it.
int openFlags(PlatformFile::Mode mode) {
  switch (mode) {
    case PlatformFile::Mode::kRead:
      return O_RDONLY | O_NONBLOCK;
    case PlatformFile::Mode::kReadPrivate:
      return O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
    case PlatformFile::Mode::kAppend:
      return O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_APPEND;
  }
  return O_RDONLY | O_NONBLOCK;
}

int openAtRetrying(int folder, const char* name, int flags, mode_t created = 0666) {
  int fd;
  do {
    fd = ::openat(folder, name, flags | O_CLOEXEC, created);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(-1); }

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The components of a path below a root, empty ones dropped; false for a "." or "..", which
// would step back out of the folder reached so far.
bool componentsOf(const char* below, std::vector<std::string>& components) {
  std::string part;
  for (const char* at = below;; ++at) {
    if (*at != '/' && *at != '\0') {
      part += *at;
      continue;
    }
    if (isDotOrDotDot(part.c_str())) return false;
    if (!part.empty()) components.push_back(std::move(part));
    part.clear();
    if (*at == '\0') return true;
  }
}

// A folder to walk through: searched, never read, and never a link.
int openFolderAt(int parent, const char* name) {
  return openAtRetrying(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW);
}

int openRoot(const char* root) { return openAtRetrying(AT_FDCWD, root, O_PATH | O_DIRECTORY); }

// The folder holding the last component, reached from the root through the others; -1, with
// the reason in `error`, when one of them cannot be entered.
int openParentBelow(const char* root, const std::vector<std::string>& components, int& error) {
  Descriptor folder(openRoot(root));
  for (size_t i = 0; folder.get() >= 0 && i + 1 < components.size(); ++i) {
    const int next = openFolderAt(folder.get(), components[i].c_str());
    if (next < 0) {
      error = errno;
      return -1;
    }
    folder.reset(next);
  }
  if (folder.get() < 0) error = errno;
  return folder.release();
}

// Adds read, write and search for the owner to the folder `name` of `parent`, open as `folder`.
// The change never goes through a link.
void makeOwnerUsableAt(int parent, const char* name, int folder) {
  struct stat raw {};
  if (::fstat(folder, &raw) != 0 || (raw.st_mode & S_IRWXU) == S_IRWXU) return;
  static_cast<void>(::fchmodat(parent, name, (raw.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW));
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

// What the checks find wrong with a file; 0 when nothing. A private file must be the effective
// user's own and writable by nobody else; an own file must be the effective user's.
int refusalOf(const struct stat& raw, bool mustBePrivate, bool mustBeOwn) {
  if (!S_ISREG(raw.st_mode)) return kNotRegular;
  const bool own = raw.st_uid == ::geteuid();
  if (mustBePrivate && (!own || (raw.st_mode & (S_IWGRP | S_IWOTH)) != 0)) return kNotPrivate;
  if (mustBeOwn && !own) return kOthersFile;
  return 0;
}

// Checks the opened file against its mode; false, with the reason in `error`, when it fails.
bool acceptOpened(int fd, PlatformFile::Mode mode, int& error) {
  struct stat raw {};
  if (::fstat(fd, &raw) != 0) {
    error = errno;
    return false;
  }
  error = refusalOf(raw, mode == PlatformFile::Mode::kReadPrivate, false);
  return error == 0;
}

int openFileAt(int folder, const char* name, PlatformFile::Mode mode, int extraFlags, int& error) {
  const int flags = openFlags(mode) | extraFlags;
  const int fd = openAtRetrying(folder, name, flags);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (!acceptOpened(fd, mode, error)) {
    ::close(fd);
    return -1;
  }
  // Reads and writes then block as usual (on a regular file they never wait anyway).
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int openFile(const char* path, PlatformFile::Mode mode, int& error) {
  if (path == nullptr) {
    error = EINVAL;
    return -1;
  }
  return openFileAt(AT_FDCWD, path, mode, 0, error);
}

int openFileBelow(const char* root, const char* below, PlatformFile::Mode mode, int& error) {
  std::vector<std::string> components;
  if (root == nullptr || below == nullptr || !componentsOf(below, components) ||
      components.empty()) {
    error = EINVAL;
    return -1;
  }
  const Descriptor folder(openParentBelow(root, components, error));
  if (folder.get() < 0) return -1;
  return openFileAt(folder.get(), components.back().c_str(), mode, O_NOFOLLOW, error);
}

// Every byte to the descriptor, or false when the system takes fewer.
bool writeAllTo(int fd, const void* bytes, int64_t count) {
  if (count < 0) return false;
  const auto* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const auto piece = static_cast<size_t>(count < kMaxTransfer ? count : kMaxTransfer);
    const ssize_t put = ::write(fd, next, piece);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    next += put;
    count -= put;
  }
  return true;
}

bool failsAt(PlatformReplaceStep step) {
  return failingStep.load(std::memory_order_relaxed) == step;
}

// The folder that holds the path's last component and that component: "a/b" gives "a" and "b",
// "b" gives "." and "b", "/b" gives "/" and "b". False when the last component is empty, "." or
// "..", which name no file.
bool splitFolderAndName(const char* path, std::string& folder, std::string& name) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    folder = ".";
    name = path;
  } else {
    folder = slash == path ? std::string("/") : std::string(path, slash);
    name = slash + 1;
  }
  return !name.empty() && !isDotOrDotDot(name.c_str());
}

// The file a replacement would take the place of: false when it may not be replaced; `found`
// tells whether there is one, and `old` holds what it is. The rename itself takes only the right
// to write the folder, so the right to write the file is asked too: a file the process could not
// write in place (another user's, or one its owner made read-only) stays out of its reach.
bool mayReplace(int folder, const char* name, PlatformReplaceKind kind, struct stat& old,
                bool& found) {
  found = ::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!found) return errno == ENOENT;
  return refusalOf(old, kind == PlatformReplaceKind::kPrivate,
                   kind == PlatformReplaceKind::kSecret) == 0 &&
         ::faccessat(folder, name, W_OK, AT_EACCESS) == 0;
}

// A name for the new file of a replacement that nobody can know beforehand: 64 bits of the
// system's random source, never the process's seeded generator, whose draws others may predict.
// False when the source gives none.
bool unguessableReplacementName(std::string& name) {
  uint64_t bits = 0;
  if (!platformUnpredictableBytes(&bits, sizeof bits)) return false;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, bits);
  name = std::string(".tn-replace-") + hex;
  return true;
}

// A new file in the folder, created exclusively with `mode` (less the umask) and never through a
// link; -1 when none can be. Its name is unguessable, so that names planted in a folder others
// may write cannot block the write, and a fresh one is drawn when it is taken all the same.
int createReplacement(int folder, mode_t mode, std::string& made) {
  for (int attempt = 0; attempt < kMaxReplacementNames; ++attempt) {
    if (!unguessableReplacementName(made)) return -1;
    const int fd =
        openAtRetrying(folder, made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The mode the new file ends with: a shared file keeps the old file's, and takes over its owner
// and group where the process may give them (the owner needs the privilege to give files away;
// a group the process belongs to is allowed without it). The mode is set after the owner, since
// a change of owner may clear bits.
bool settleModeAndOwner(int fd, PlatformReplaceKind kind, const struct stat* old) {
  if (kind != PlatformReplaceKind::kShared) return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  if (old == nullptr) return true;
  if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old->st_gid));
  }
  return ::fchmod(fd, old->st_mode & 0777) == 0;
}

// Every byte into the new file; half of them, and a full disk's failure, when a test makes the
// write fail.
bool writeReplacement(int fd, const void* bytes, int64_t count) {
  if (!failsAt(PlatformReplaceStep::kWrite)) return writeAllTo(fd, bytes, count);
  static_cast<void>(writeAllTo(fd, bytes, count / 2));
  errno = ENOSPC;
  return false;
}

// Writes the new file, flushes it to the disk and closes it: a failure to close is a failure to
// write on some file systems.
bool fillReplacement(Descriptor& file, const void* bytes, int64_t count) {
  const bool flushed = writeReplacement(file.get(), bytes, count) &&
                       !failsAt(PlatformReplaceStep::kFlush) && ::fsync(file.get()) == 0;
  return ::close(file.release()) == 0 && flushed;
}

bool replaceIn(int folder, const char* name, const void* bytes, int64_t count,
               PlatformReplaceKind kind) {
  struct stat old {};
  bool found = false;
  if (!mayReplace(folder, name, kind, old, found)) return false;
  const mode_t created = kind != PlatformReplaceKind::kShared ? 0600
                         : found                              ? (old.st_mode & 0777)
                                                              : 0666;
  std::string made;
  Descriptor file(createReplacement(folder, created, made));
  if (file.get() < 0) return false;
  const bool replaced = settleModeAndOwner(file.get(), kind, found ? &old : nullptr) &&
                        fillReplacement(file, bytes, count) &&
                        !failsAt(PlatformReplaceStep::kRename) &&
                        ::renameat(folder, made.c_str(), folder, name) == 0;
  if (!replaced) ::unlinkat(folder, made.c_str(), 0);
  return replaced;
}

}  // namespace

bool platformStatus(const char* path, PlatformFileStatus& status) {
  statusCount.fetch_add(1, std::memory_order_relaxed);
  struct stat raw {};
  if (path == nullptr || ::stat(path, &raw) != 0) return false;
  fillStatus(raw, status);
  return true;
}

bool platformIsLocalFileSystem(const char* path) {
  // The magic numbers of linux/magic.h: ext2-4, XFS, Btrfs, tmpfs, ramfs, overlay, F2FS, ZFS.
  static constexpr std::array<uint64_t, 8> kLocal = {
      0xEF53, 0x58465342, 0x9123683E, 0x01021994, 0x858458F6, 0x794C7630, 0xF2F52010, 0x2FC12FC1};
  struct statfs raw {};
  if (path == nullptr || ::statfs(path, &raw) != 0) return false;
  const auto type = static_cast<uint64_t>(raw.f_type);
  return std::find(kLocal.begin(), kLocal.end(), type) != kLocal.end();
}

bool platformLinkStatus(const char* path, PlatformFileStatus& status) {
  statusCount.fetch_add(1, std::memory_order_relaxed);
  struct stat raw {};
  if (path == nullptr || ::lstat(path, &raw) != 0) return false;
  fillStatus(raw, status);
  return true;
}

PlatformFile::PlatformFile(const char* path, Mode mode) { fd_ = openFile(path, mode, error_); }

PlatformFile::PlatformFile(const char* root, const char* below, Mode mode) {
  fd_ = openFileBelow(root, below, mode, error_);
}

PlatformFile::PlatformFile(PlatformFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

PlatformFile::~PlatformFile() {
  if (fd_ >= 0) ::close(fd_);
}

const char* PlatformFile::failure() const {
  if (fd_ >= 0) return "";
  switch (error_) {
    case kNotRegular:
      return "not a regular file";
    case kNotPrivate:
      return "not the user's own, or writable by others";
    case ELOOP:
      return "a symbolic link";
    default:
      return std::strerror(error_);
  }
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
  return fd_ >= 0 && writeAllTo(fd_, bytes, count);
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
    : fd_(path != nullptr ? openAtRetrying(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW)
                          : -1) {}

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

bool platformMakeFoldersBelow(const char* root, const char* below) {
  std::vector<std::string> components;
  if (root == nullptr || below == nullptr || !componentsOf(below, components)) return false;
  Descriptor folder(openRoot(root));
  for (const std::string& name : components) {
    if (folder.get() < 0) return false;
    if (::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return false;
    Descriptor next(openFolderAt(folder.get(), name.c_str()));
    if (next.get() >= 0) makeOwnerUsableAt(folder.get(), name.c_str(), next.get());
    folder.reset(next.release());
  }
  return folder.get() >= 0;
}

bool platformMakeFolderOwnerUsable(const char* path) {
  struct stat raw {};
  if (path == nullptr || ::lstat(path, &raw) != 0 || !S_ISDIR(raw.st_mode)) return false;
  if ((raw.st_mode & S_IRWXU) == S_IRWXU) return true;
  return ::chmod(path, (raw.st_mode & 07777) | S_IRWXU) == 0;
}

bool platformChangeDirectory(const char* path) { return path != nullptr && ::chdir(path) == 0; }

bool platformReplaceFile(const char* path, const void* bytes, int64_t count,
                         PlatformReplaceKind kind) {
  std::string folderPath;
  std::string name;
  if (path == nullptr || count < 0 || !splitFolderAndName(path, folderPath, name)) return false;
  const Descriptor folder(openRoot(folderPath.c_str()));
  return folder.get() >= 0 && replaceIn(folder.get(), name.c_str(), bytes, count, kind);
}

void setPlatformReplaceFailureForTest(PlatformReplaceStep step) {
  failingStep.store(step, std::memory_order_relaxed);
}

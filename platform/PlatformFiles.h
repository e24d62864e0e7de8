// The operating system's files and folders as the library uses them: status queries, open
// files, folder listing, creation and removal. POSIX calls, retried when a signal interrupts
// them. Paths are NUL-terminated and passed to the system as given: nothing here runs a shell
// or expands anything.
#pragma once

#include <cstdint>
#include <functional>

struct PlatformFileStatus {
  bool isDirectory = false;
  bool isRegular = false;
  bool isSymbolicLink = false;
  int64_t size = 0;
  int64_t modified = 0;      // seconds since 1970
  uint32_t permissions = 0;  // the nine read, write and execute bits of owner, group, others
  // What tells one version of a file from the next without reading it: the file itself (its
  // device and inode), and the times of its last modification and of its last change of any
  // kind (contents, name, owner or mode), in nanoseconds since 1970.
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modifiedNanoseconds = 0;
  int64_t changedNanoseconds = 0;
};

// What the path names, a final link followed. False when it cannot be examined.
bool platformStatus(const char* path, PlatformFileStatus& status);
// The path itself: a link is reported as a link, never followed.
bool platformLinkStatus(const char* path, PlatformFileStatus& status);

// True when the file system that holds the path keeps its files on this machine's own disks or
// memory, so that examining a file tells its present state; false for a network file system,
// whose answers may come from a cache of the file's attributes, and for anything not known.
bool platformIsLocalFileSystem(const char* path);

// How many paths the process has examined (the two calls above) and folders it has listed
// (platformListFolder) so far, from every thread: what tests read to show how many of them an
// operation costs.
struct PlatformFileQueries {
  int64_t statuses = 0;
  int64_t listings = 0;
};
PlatformFileQueries platformFileQueries();

// One open file, closed when the object goes. Reads and writes are raw bytes: no line-end
// translation happens on this platform. Every mode opens only a regular file and never waits on
// the open: a FIFO, a device, a socket or a folder is refused at once. No mode ever empties a
// file; a whole file is written anew with platformReplaceFile.
class PlatformFile {
 public:
  enum class Mode {
    kRead,  // an existing file
    // Created when missing; every write goes to the end. A link in the file's own place is
    // refused, so a link planted where the file goes cannot send the bytes elsewhere.
    kAppend,
    // A file of the effective user's own whose contents are trusted: opened only when it is not
    // a link, owned by the effective user and writable by nobody else.
    kReadPrivate,
  };

  PlatformFile(const char* path, Mode mode);
  // The file at `below` inside the folder `root`. The root is opened as given, links and all;
  // from there each folder of `below` and the file itself are reached without following a link,
  // and a "." or ".." component is refused, so nothing planted inside the tree leads the open out
  // of it.
  PlatformFile(const char* root, const char* below, Mode mode);
  PlatformFile(PlatformFile&& other) noexcept;
  PlatformFile(const PlatformFile&) = delete;
  PlatformFile& operator=(const PlatformFile&) = delete;
  PlatformFile& operator=(PlatformFile&&) = delete;
  ~PlatformFile();

  bool isOpen() const { return fd_ >= 0; }
  // Why the open failed, as a short text ("" while the file is open).
  const char* failure() const;
  // Up to `count` bytes into `bytes`: the number read, 0 at the end of the file, -1 on error.
  int64_t read(void* bytes, int64_t count);
  // Every byte, or false when the system takes fewer.
  bool writeAll(const void* bytes, int64_t count);
  // Moves the position to `offset` bytes from the start; past the end is allowed.
  bool seek(int64_t offset);
  bool status(PlatformFileStatus& status) const;

 private:
  int fd_ = -1;
  int error_ = 0;  // the system's error number, or a refusal of this class's own
};

// How platformReplaceFile makes the new file, and what it may replace.
enum class PlatformReplaceKind {
  // A file others may share: it takes over the mode of the file it replaces, and its owner and
  // group as far as the process may give them away; a new file gets what the umask leaves of
  // mode 0666.
  kShared,
  // A file that may hold a secret (a password): mode 0600 whatever the umask. A file already
  // there must be the effective user's own: another user's file is not taken over.
  kSecret,
  // A file of the effective user's own whose contents are trusted (what kReadPrivate opens):
  // mode 0600, and a file already there must pass the checks of kReadPrivate.
  kPrivate,
};

// Writes a whole file anew, so that no failure midway loses what it held: the bytes go into a
// new file beside it in the same folder, created exclusively and never through a link, with its
// final mode from the start, under a name drawn from the system's random source that nobody can
// take beforehand; that file is flushed to the disk and renamed over the old one, which is never
// emptied or written. A reader sees the old file or the new one, whole. On any failure the old
// file stays as it was and the new one is removed. Whatever the path names must be a regular file
// (a link, a FIFO, a device or a folder is refused and left alone); the folders leading to it are
// taken as given. False when the file was not replaced.
bool platformReplaceFile(const char* path, const void* bytes, int64_t count,
                         PlatformReplaceKind kind);

// The steps of platformReplaceFile that a test may make fail.
enum class PlatformReplaceStep { kNone, kWrite, kFlush, kRename };
// From now on every replacement of the process fails at `step`, as a full disk or a failing
// device would make it fail (a failed write has put half of the bytes into the new file); kNone
// brings the real steps back. For tests.
void setPlatformReplaceFailureForTest(PlatformReplaceStep step);

// Calls `visit` with every entry name of the folder, "." and ".." included, in the order in
// which the system gives them. False when the folder cannot be opened.
bool platformListFolder(const char* path, const std::function<void(const char*)>& visit);

// A folder opened for removing entries by name. It is opened only when the path itself is a
// folder, not a link to one, and nothing below it is reached through a link: a link is
// unlinked like a file. Whatever resists removal stays, silently.
class PlatformFolderRemover {
 public:
  explicit PlatformFolderRemover(const char* path);
  PlatformFolderRemover(const PlatformFolderRemover&) = delete;
  PlatformFolderRemover& operator=(const PlatformFolderRemover&) = delete;
  ~PlatformFolderRemover();

  bool isOpen() const { return fd_ >= 0; }
  // A file or link is unlinked; a folder is emptied depth-first and removed.
  void removeEntry(const char* name);

 private:
  int fd_ = -1;
};

bool platformRemoveFile(const char* path);
bool platformRemoveFolder(const char* path);
// Creates one folder with every permission the process's umask leaves.
bool platformMakeFolder(const char* path);
// Creates every missing folder along `below` inside the folder `root`, each with every permission
// the umask leaves, and makes every folder along it usable by its owner as
// platformMakeFolderOwnerUsable does. The root is taken as given; below it nothing is created or
// entered through a link. False when a component is a link, not a folder, "." or "..", or cannot
// be made.
bool platformMakeFoldersBelow(const char* root, const char* below);
// Adds read, write and search for the owner to a folder; a link is left alone.
bool platformMakeFolderOwnerUsable(const char* path);
bool platformChangeDirectory(const char* path);

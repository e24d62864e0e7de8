/*
 * Wraps the platform's file calls behind TnString paths. Each path passes through systemPath,
 * which refuses a path holding a zero byte, and the status checks also pass through withinGuard,
 * which refuses and logs an overlong path. Whole-file reads stop at kMaxFileBytes and hand over a
 * result only when the read is complete. Range reads go through readOpenFileRange, which drops
 * 0xFF bytes. The tree functions open a path relative to a root the path must lie under.
 */
#include "core/TnFiles.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/TnLogger.h"
#include "core/TnStringList.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformExit.h"
#include "platform/PlatformFiles.h"

namespace {

constexpr int64_t kReadBlock = 8192;
// Range reads drop this byte. It does not count toward the limit but does advance the returned
// position.
constexpr unsigned char kSkippedByte = 0xFF;

// Atomic, so concurrent callers of nextTempFileName get distinct numbers; it starts at 0 in each
// process.
std::atomic<int> tempFileCounter{0};

// A path of kMaxGuardedPath bytes or more is refused. The warning is written under the logger's
// lock so that it stays whole among other threads' output.
bool withinGuard(const TnString& path) {
  if (path.length() < kMaxGuardedPath) return true;
  TnLogger& log = logger();
  log.lock();
  log << "WARNING: " << path << " exceeds MAX_PATH.\n";
  log.unlock();
  return false;
}

bool guardedStatus(const TnString& path, PlatformFileStatus& status) {
  return withinGuard(path) && platformStatus(systemPath(path), status);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

int32_t lastSeparator(const TnString& path) {
  for (int32_t i = path.length() - 1; i >= 0; --i) {
    if (isSeparator(path.charAt(i))) return i;
  }
  return -1;
}

// Appends `count` bytes, or answers false when the string cannot hold them all.
bool appendAll(TnString& text, const char* bytes, int64_t count) {
  const int64_t before = text.length();
  // Compared against the room left rather than against before + count, so the test itself cannot
  // overflow.
  if (count > kMaxFileBytes - before) return false;
  text.append(bytes, static_cast<int32_t>(count));
  // Catches an append that stored fewer bytes than it was asked to.
  return text.length() == before + count;
}

// Appends the bytes of `block` other than 0xFF, at most `room` of them, and returns how many
// bytes of the block that took; -1 when the string cannot hold them.
int64_t takeUnskipped(const char* block, int64_t count, int64_t room, TnString& taken) {
  int64_t consumed = 0;
  int64_t runStart = 0;
  // With a block of "ab", 0xFF, "cd" (count 5) and room 3: a and b use the room, the 0xFF flushes
  // "ab" and is skipped, and c uses the last room. The loop stops with d untouched, appends "c"
  // and returns 4.
  while (consumed < count && room > 0) {
    if (static_cast<unsigned char>(block[consumed]) == kSkippedByte) {
      if (!appendAll(taken, block + runStart, consumed - runStart)) return -1;
      runStart = ++consumed;
      continue;
    }
    ++consumed;
    --room;
  }
  if (!appendAll(taken, block + runStart, consumed - runStart)) return -1;
  return consumed;
}

// The part of `path` below `root`, or null when the path is not built on the root.
const char* belowRoot(const TnString& root, const TnString& path) {
  // Root "/srv/jobs" with path "/srv/jobs/a/b" gives "a/b". "/srv/jobsx/a" fails the '/' test, and
  // the root itself fails on length. An empty root accepts any path starting with '/'.
  const int32_t length = root.length();
  if (systemPath(root) == nullptr || systemPath(path) == nullptr || path.length() <= length ||
      std::memcmp(path.cStr(), root.cStr(), static_cast<size_t>(length)) != 0 ||
      path.charAt(length) != '/') {
    return nullptr;
  }
  return path.cStr() + length + 1;
}

// The folder a tree's walk starts from.
const char* treeRoot(const TnString& root) { return root.length() > 0 ? root.cStr() : "/"; }

}  // namespace

// The bytes go straight into `out`, copied once from each block read; a read that fails cuts
// `out` back to what it held.
int32_t readOpenFileRange(PlatformFile& file, int32_t offset, int32_t limit, TnString& out) {
  // The answer is the file position after what was consumed, skipped bytes included, so a caller
  // can resume from it. It is -1 when the seek, a read or that position fails, and a limit of 0 or
  // less reads up to kMaxFileBytes. From offset 100, fifty bytes holding two 0xFF add 48 bytes to
  // out and give 150.
  if (!file.seek(offset)) return -1;
  const int64_t wanted = limit > 0 ? limit : kMaxFileBytes;
  const int32_t before = out.length();
  int64_t position = offset;
  char block[kReadBlock];
  // Counts the bytes kept, not the bytes read, so skipped bytes never use up the limit.
  while (out.length() - before < wanted) {
    const int64_t got = file.read(block, kReadBlock);
    if (got == 0) break;
    const int64_t consumed =
        got < 0 ? -1 : takeUnskipped(block, got, wanted - (out.length() - before), out);
    position += consumed;
    // The position is returned as int32_t, so a read that would pass INT32_MAX is refused.
    if (consumed < 0 || position > INT32_MAX) {
      out.truncate(before);
      return -1;
    }
  }
  return static_cast<int32_t>(position);
}

// The platform takes zero-terminated names, so a string with a zero byte before its end gets null
// instead of a shorter name. For example, "a\0b" has length 3 but strlen 1.
const char* systemPath(const TnString& path) {
  const char* text = path.cStr();
  return std::strlen(text) == static_cast<size_t>(path.length()) ? text : nullptr;
}

bool fileStatus(const TnString& path, PlatformFileStatus& status) {
  return guardedStatus(path, status);
}

bool fileExists(const TnString& path) {
  PlatformFileStatus status;
  return guardedStatus(path, status);
}

bool pathExists(const TnString& path) { return fileExists(path); }

bool isDirectory(const TnString& path) {
  PlatformFileStatus status;
  return guardedStatus(path, status) && status.isDirectory;
}

bool isHiddenFile(const TnString& path) {
  PlatformFileStatus status;
  if (!guardedStatus(path, status)) return false;
  // Only a leading dot makes a name hidden; "." and ".." do not. A path that cannot be examined is
  // not hidden.
  const TnString name = baseName(path);
  return name.charAt(0) == '.' && name != "." && name != "..";
}

bool clearHiddenAttribute(const TnString& path) {
  PlatformFileStatus status;
  return guardedStatus(path, status);
}

// Skips withinGuard. The answer is 0 when the path cannot be examined, and the time is clamped
// into int32_t.
int32_t fileModificationTime(const TnString& path) {
  PlatformFileStatus status;
  if (!platformStatus(systemPath(path), status)) return 0;
  if (status.modified > INT32_MAX) return INT32_MAX;
  if (status.modified < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(status.modified);
}

// Examines the link itself rather than its target.
bool isSymbolicLink(const TnString& path) {
  PlatformFileStatus status;
  return platformLinkStatus(systemPath(path), status) && status.isSymbolicLink;
}

bool everyoneHasFullAccess(const TnString& path) {
  PlatformFileStatus status;
  return platformStatus(systemPath(path), status) && status.permissions == 0777u;
}

TnString readFile(const TnString& path) {
  TnString contents;
  readFileInto(path, contents);
  return contents;
}

bool readFileInto(const TnString& path, TnString& out) {
  // A folder opens but cannot be read: it is refused before it is opened.
  PlatformFileStatus found;
  if (!guardedStatus(path, found) || found.isDirectory) return false;
  return readExaminedFileInto(path, out);
}

// The file is read into a fresh string and moved into out only when the read is complete, so out
// keeps what it held on any failure.
bool readExaminedFileInto(const TnString& path, TnString& out) {
  PlatformFile file(systemPath(path), PlatformFile::Mode::kRead);
  PlatformFileStatus status;
  if (!file.status(status)) return false;
  // The size is only a hint for the first buffer: the file may change while it is read, and
  // some files report no size at all. The loop bounds what is read either way.
  if (status.size > kMaxFileBytes) return false;
  TnString contents;
  // The fresh string takes out's secure setting, since it is what out becomes.
  contents.setSecure(out.isSecure());
  if (!contents.allocate(static_cast<int32_t>(status.size + 1))) return false;
  char block[kReadBlock];
  // Only the front of the block that a read filled ever held the file's bytes.
  int64_t filled = 0;
  bool complete = true;
  for (;;) {
    const int64_t got = file.read(block, kReadBlock);
    // filled tracks the longest read, so the wipe below covers every byte the block ever held.
    if (got > filled) filled = got;
    if (got <= 0 || !appendAll(contents, block, got)) {
      // Only end of file (a read of 0) counts as complete. A read error, or passing kMaxFileBytes,
      // discards what was read.
      complete = got == 0;
      break;
    }
  }
  if (out.isSecure()) zeroBytes(block, static_cast<std::size_t>(filled));
  if (complete) out = std::move(contents);
  return complete;
}

int32_t readFileFrom(const TnString& path, int32_t offset, TnString& out) {
  return readFileRange(path, offset, 0, out);
}

int32_t readFileRange(const TnString& path, int32_t offset, int32_t limit, TnString& out) {
  // A missing file or an overlong path gives -1 before anything is opened.
  if (!fileExists(path)) return -1;
  PlatformFile file(systemPath(path), PlatformFile::Mode::kRead);
  return readOpenFileRange(file, offset, limit, out);
}

bool replaceFile(const TnString& path, const char* bytes, int64_t count, PlatformReplaceKind kind) {
  return platformReplaceFile(systemPath(path), bytes, count, kind);
}

bool replaceFile(const TnString& path, const TnString& text, PlatformReplaceKind kind) {
  return replaceFile(path, text.cStr(), text.length(), kind);
}

void writeFile(const TnString& path, const TnString& text) {
  static_cast<void>(replaceFile(path, text, PlatformReplaceKind::kShared));
}

void appendFile(const TnString& path, const TnString& text) {
  PlatformFile file(systemPath(path), PlatformFile::Mode::kAppend);
  file.writeAll(text.cStr(), text.length());
}

// Opened for appending, which creates a missing file and never empties one that appeared since
// it was looked for.
bool touchFile(const TnString& path) {
  if (!fileExists(path)) PlatformFile created(systemPath(path), PlatformFile::Mode::kAppend);
  return true;
}

bool canAppendFile(const TnString& path) {
  // Opening for appending creates a missing file, so this check can leave an empty file behind.
  return PlatformFile(systemPath(path), PlatformFile::Mode::kAppend).isOpen();
}

bool removeFile(const TnString& path) { return platformRemoveFile(systemPath(path)); }

PlatformFile openTreeFile(const TnString& root, const TnString& path, PlatformFile::Mode mode) {
  // A path that is overlong or not under the root yields a PlatformFile made with a null folder
  // and a null name.
  const char* below = withinGuard(path) ? belowRoot(root, path) : nullptr;
  return PlatformFile(below != nullptr ? treeRoot(root) : nullptr, below, mode);
}

int32_t readTreeFileRange(const TnString& root, const TnString& path, int32_t offset, int32_t limit,
                          TnString& out) {
  PlatformFile file = openTreeFile(root, path, PlatformFile::Mode::kRead);
  return readOpenFileRange(file, offset, limit, out);
}

void appendTreeFile(const TnString& root, const TnString& path, const TnString& text) {
  PlatformFile file = openTreeFile(root, path, PlatformFile::Mode::kAppend);
  file.writeAll(text.cStr(), text.length());
}

bool makeTreeFolders(const TnString& root, const TnString& path) {
  const char* below = belowRoot(root, path);
  return below != nullptr && platformMakeFoldersBelow(treeRoot(root), below);
}

int changeDirectory(const TnString& path) {
  return platformChangeDirectory(systemPath(path)) ? 0 : -1;
}

// "a/b/c.txt" gives "c.txt", "a/" gives an empty name, and a path with no separator comes back
// whole.
TnString baseName(const TnString& path) {
  const int32_t separator = lastSeparator(path);
  if (separator < 0) return path;
  return TnString(path.cStr() + separator + 1, path.length() - separator - 1);
}

// "a/b/c" gives "a/b". "/x" and "x" both give an empty string, since a separator at index 0 counts
// as none.
TnString dirName(const TnString& path) {
  const int32_t separator = lastSeparator(path);
  if (separator <= 0) return TnString();
  return TnString(path.cStr(), separator);
}

// Empty components are dropped, and out is appended to rather than cleared: "/a//b/" adds "a" and
// "b".
void splitPath(const TnString& path, TnStringList& out) {
  int32_t start = 0;
  for (int32_t i = 0; i <= path.length(); ++i) {
    if (i < path.length() && !isSeparator(path.charAt(i))) continue;
    if (i > start) out.append(new TnString(path.cStr() + start, i - start));
    start = i + 1;
  }
}

// Successive calls give "tarnu0.tmp", "tarnu1.tmp" and so on: a bare name with no folder.
TnString nextTempFileName() {
  TnString name("tarnu");
  name.appendInt(tempFileCounter.fetch_add(1));
  name += ".tmp";
  return name;
}

// The count is widened before multiplying, so a large number of seconds does not overflow int.
void sleepSeconds(int seconds) { platformSleepMilliseconds(int64_t{seconds} * 1000); }

void sleepMilliseconds(int milliseconds) { platformSleepMilliseconds(milliseconds); }

// The message is flushed before the process ends with status 1.
void fatalErrorCode(int code) {
  std::fprintf(stderr, "Error: %d\n", code);
  std::fflush(stderr);
  platformExitProcess(1);
}

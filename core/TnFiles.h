// The library's file functions: existence and attribute tests behind a path-length guard,
// whole-file and ranged reads, writes and appends, path texts, temporary names, and the process
// helpers (sleeps and a fatal exit). No file stays open between calls. A path holding a NUL byte
// names no file: every function treats it as missing or not writable.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "platform/PlatformFiles.h"

class TnStringList;

// The guarded tests refuse a path this long or longer, with a warning in the log.
constexpr int32_t kMaxGuardedPath = 260;
// The longest file a string can hold; longer files are refused, never read in part.
constexpr int64_t kMaxFileBytes = INT32_MAX - 1;

// The path as the system takes it, or null when a NUL byte inside it would cut it short and so
// name another file.
const char* systemPath(const TnString& path);

// Tests and attributes. The first six are guarded.
// What the path names, a final link followed; false when it cannot be examined.
bool fileStatus(const TnString& path, PlatformFileStatus& status);
bool fileExists(const TnString& path);
bool pathExists(const TnString& path);
bool isDirectory(const TnString& path);
// Here a file is hidden when its name starts with '.'.
bool isHiddenFile(const TnString& path);
// Hiding lies in the name here, so there is no attribute to clear: true when the path exists.
bool clearHiddenAttribute(const TnString& path);
// Seconds since 1970, clamped to 32 bits; 0 when the file cannot be examined.
int32_t fileModificationTime(const TnString& path);
// True for a link itself, never following it.
bool isSymbolicLink(const TnString& path);
// True when owner, group and others all hold read, write and execute.
bool everyoneHasFullAccess(const TnString& path);

// Contents. Reads return the bytes as stored: no line-end translation happens here.
// The whole file, or the empty string when it is missing, cannot be read or is too long.
TnString readFile(const TnString& path);
// The whole file into `out` (replacing its text); false, with `out` unchanged, on the failures
// of readFile. When `out` is secure, so is every buffer the reading fills: all are wiped.
bool readFileInto(const TnString& path, TnString& out);
// As readFileInto, for a path that fileStatus has just found to be no folder: it is not
// examined again.
bool readExaminedFileInto(const TnString& path, TnString& out);
int32_t readFileFrom(const TnString& path, int32_t offset, TnString& out);
// Appends the bytes from `offset` on, skipping every 0xFF byte, until the end of the file or
// until `limit` bytes are appended when `limit` > 0. Returns the position reached: just past
// the last byte read, or the end. -1, with `out` unchanged, when the file is missing, cannot be
// read, the offset is negative, or the text or position would pass 32 bits.
int32_t readFileRange(const TnString& path, int32_t offset, int32_t limit, TnString& out);
// As readFileRange, from a file the caller opened (-1 when it is not open).
int32_t readOpenFileRange(PlatformFile& file, int32_t offset, int32_t limit, TnString& out);
// Replaces the whole file with the bytes as platformReplaceFile does: a new file beside it,
// flushed and renamed over the old one, which stays whole when anything fails. Only a regular
// file is replaced, never a link; false when the file was not replaced (a path holding a NUL
// byte among the reasons).
bool replaceFile(const TnString& path, const char* bytes, int64_t count, PlatformReplaceKind kind);
bool replaceFile(const TnString& path, const TnString& text, PlatformReplaceKind kind);
// Replaces the file with the text's bytes (its length, NULs included), a shared file as
// PlatformReplaceKind::kShared makes it; nothing when it cannot.
void writeFile(const TnString& path, const TnString& text);
// Appends to a regular file, never through a link in the file's own place, and never waits on
// the open.
void appendFile(const TnString& path, const TnString& text);
// Creates an empty file when none exists (an existing one is left as it is); always true.
bool touchFile(const TnString& path);
// Opens for appending (creating the file when missing) and closes at once.
bool canAppendFile(const TnString& path);
bool removeFile(const TnString& path);

// Files and folders of a tree whose root is used as configured, such as a database that several
// users share: `path` is built on `root` ("<root>/job/0/7/7.map"). Below the root, every folder
// and the file itself are reached without following a link, so a link planted inside the tree
// cannot lead a read or a write out of it. A path not built on the root names nothing; an empty
// root stands for the system's root, on which "/job/..." is built.

// The file at `path` of the tree, opened in the mode (with readFileRange's path guard); it may
// have failed to open.
PlatformFile openTreeFile(const TnString& root, const TnString& path, PlatformFile::Mode mode);
// As readFileRange, for a file of the tree.
int32_t readTreeFileRange(const TnString& root, const TnString& path, int32_t offset, int32_t limit,
                          TnString& out);
// As appendFile, for a file of the tree; it makes no folder.
void appendTreeFile(const TnString& root, const TnString& path, const TnString& text);
// Creates every missing folder of the path below the root, in order, and leaves each usable by
// its owner; false when one is a link, not a folder or cannot be made.
bool makeTreeFolders(const TnString& root, const TnString& path);

// 0 on success, -1 on failure.
int changeDirectory(const TnString& path);

// Path texts: both '/' and '\' separate components.
TnString baseName(const TnString& path);
TnString dirName(const TnString& path);
// Appends the non-empty components.
void splitPath(const TnString& path, TnStringList& out);
// "tarnu0.tmp", "tarnu1.tmp", ... from a process-wide counter.
TnString nextTempFileName();

// Process helpers.
void sleepSeconds(int seconds);
void sleepMilliseconds(int milliseconds);
// Writes "Error: " and the code to standard error and ends the process with status 1.
[[noreturn]] void fatalErrorCode(int code);

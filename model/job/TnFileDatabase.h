// The layout of the file database that the supervisor and the workers keep on disk, and the
// small formats the library reads and writes there. Each job has a folder, grouped in buckets of
// a thousand ids (root/job/12000/12345), holding files named after the job, the subjob and a
// file kind (12345_3.out per subjob, 12345.map per job); process groups are laid out as jobs
// under root/pgrp, hosts and users by name under root/host and root/user.
//
// Paths are joined with '/', the separator of the local file system, and the root is used as
// given: a root ending in '/' gives a doubled separator. Below the root, the makers, the work
// map and the readers of logs and histories never follow a link (core/TnFiles.h, the files of a
// tree), so a link planted in the shared tree leads nothing out of it. Host and user names become
// folder and file names, so a name that is empty or holds "..", '/', '\' or a NUL byte is refused
// with a warning in the log: the builders give "", the makers make nothing and the readers read
// nothing.
#pragma once

#include <cstdint>

#include "core/TnString.h"

class TnCommand;

// File kinds. A kind with bit value 8 names one file per job, any other one file per subjob.
inline constexpr int32_t TN_DB_FILE_OUT = 1;
inline constexpr int32_t TN_DB_FILE_ERR = 2;
inline constexpr int32_t TN_DB_FILE_STS = 3;
inline constexpr int32_t TN_DB_FILE_HST = 8;
inline constexpr int32_t TN_DB_FILE_TJA = 9;
inline constexpr int32_t TN_DB_FILE_ACC = 10;
inline constexpr int32_t TN_DB_FILE_CB = 11;
inline constexpr int32_t TN_DB_FILE_XJA = 13;
inline constexpr int32_t TN_DB_FILE_MAIL = 14;
inline constexpr int32_t TN_DB_FILE_MAP = 15;
// The history files of users and hosts.
inline constexpr int32_t TN_DB_FILE_USER_HST = 108;
inline constexpr int32_t TN_DB_FILE_HOST_HST = 208;

// The ids a bucket folder gathers.
inline constexpr int32_t kDatabaseBucketSize = 1000;

// The id divided by the size (truncated toward zero), times the size: 12345 gives 12000, -1
// gives 0. A size of 0 gives 0.
[[nodiscard]] int32_t databaseBucket(int32_t id, int32_t size);

// Whether a host or user name may become a folder or file name; a refused name is named in a
// warning.
[[nodiscard]] bool isSafeDatabaseName(const TnString& name, const char* what);

// Folders.
[[nodiscard]] TnString jobFolderRoot(const TnString& root);
[[nodiscard]] TnString jobBucketFolder(const TnString& root, int32_t id);
[[nodiscard]] TnString jobFolder(const TnString& root, int32_t id);
[[nodiscard]] TnString pgrpFolderRoot(const TnString& root);
[[nodiscard]] TnString pgrpBucketFolder(const TnString& root, int32_t pgrp);
[[nodiscard]] TnString pgrpFolder(const TnString& root, int32_t pgrp);
[[nodiscard]] TnString hostFolderRoot(const TnString& root);
[[nodiscard]] TnString hostFolder(const TnString& root, const TnString& name);
[[nodiscard]] TnString userFolderRoot(const TnString& root);
[[nodiscard]] TnString userFolder(const TnString& root, const TnString& name);

// Create the top folder, then the bucket (jobs and process groups) and the named folder, each
// left as it is when it exists and made usable by its owner; failures are not reported. Below
// the root no folder is made or entered through a link: the database is shared, and a link
// planted in it must not lead another user's folders elsewhere.
void makeJobFolders(const TnString& root, int32_t id);
void makePgrpFolders(const TnString& root, int32_t id);
void makeHostFolders(const TnString& root, const TnString& name);
void makeUserFolders(const TnString& root, const TnString& name);

// Whether the job's folder exists as a folder (false for a path of 260 bytes or more, with a
// warning); whether any job of the command's job id list, in order, has one.
[[nodiscard]] bool jobFolderExists(const TnString& root, int32_t id);
[[nodiscard]] bool anyJobFolderExists(const TnString& root, const TnCommand& command);

// File names.
// "out", "err", "sts", "hst", "tja", "acc", "cb", "xja", "mail" or "map"; "" for other kinds.
[[nodiscard]] TnString databaseFileExtension(int32_t kind);
// The kind's file of the subjob, or of the job when the kind has bit value 8.
[[nodiscard]] TnString databaseFilePath(const TnString& root, int32_t id, int32_t subId,
                                        int32_t kind);
// databaseFilePath of subjob 0.
[[nodiscard]] TnString jobFilePath(const TnString& root, int32_t id, int32_t kind);
// The per-subjob name with the extension given as text.
[[nodiscard]] TnString databaseFilePathExt(const TnString& root, int32_t id, int32_t subId,
                                           const TnString& extension);
// The history file of a host (kind 208) or user (kind 108); another kind leaves the name ending
// in "." with no extension.
[[nodiscard]] TnString hostHistoryPath(const TnString& root, const TnString& name, int32_t kind);
[[nodiscard]] TnString userHistoryPath(const TnString& root, const TnString& name, int32_t kind);

// The work map of a job: one line per work item a subjob took, "<job>\t<subjob>\t<number>\t
// <work name>\n". Lines read the same with a "\r" anywhere in them.
// The subjob id of the first line with more than three fields whose fourth is the work name;
// -1 when none matches or the file is missing.
[[nodiscard]] int32_t mapFileLookup(const TnString& root, int32_t jobId, const TnString& workName);
// Appends the work's line; creates no folder. A work name holding "\n" would make lines of its
// own and one holding "\r" would never read back, so either is refused with a warning and
// nothing is written.
void mapFileAppend(const TnString& root, int32_t jobId, int32_t subId, int32_t number,
                   const TnString& workName);

// The header written into a log before a retried or requeued run, with the current date.
[[nodiscard]] TnString retryMailHeader();
// "tarnu0.tmp", "tarnu1.tmp", ... from a process-wide counter of its own.
[[nodiscard]] TnString nextDatabaseTempName();

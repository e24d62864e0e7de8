/*
 * Builds the database's folder and file paths from a root, an id or a name, and a file kind, and
 * reads and appends the per-job work map. Jobs and process groups go under
 * root/<top>/<bucket>/<id>, hosts and users under root/<top>/<name>, and file names hang below
 * those folders. Host and user names pass isSafeDatabaseName first, and a refused name gives an
 * empty path, which historyPath passes back unchanged.
 */
#include "model/job/TnFileDatabase.h"

#include <atomic>

#include "core/TnDirectory.h"
#include "core/TnFiles.h"
#include "core/TnLogger.h"
#include "core/TnStringList.h"
#include "core/TnTokenizer.h"
#include "model/job/TnCommand.h"
#include "model/job/TnFileLines.h"
#include "model/job/TnTime.h"

namespace {

// Kinds with this bit set (8, 9, 10, 11, 13, 14, 15) name one file per job, so their paths carry
// no subjob number.
constexpr int32_t kPerJobBit = 8;

// Shared by every thread of the process; atomic so that no two calls get the same number.
std::atomic<int32_t> databaseTempCounter{0};

void warnRefused(const char* what, const TnString& value) {
  TnLogger& log = logger();
  // Held for the whole message so that its pieces go out as one.
  log.lock();
  log << "WARNING: refused " << what << " \"" << value.printable()
      << "\" in a file database path.\n";
  log.unlock();
}

TnString under(const TnString& folder, const TnString& part) { return joinPath(folder, part); }

TnString under(const TnString& folder, int32_t number) {
  return joinPath(folder, TnString(number));
}

TnString bucketFolder(const TnString& top, int32_t id) {
  return under(top, databaseBucket(id, kDatabaseBucketSize));
}

// top/<bucket>/<id>: id 12345 gives top/12000/12345.
TnString idFolder(const TnString& top, int32_t id) { return under(bucketFolder(top, id), id); }

// Each folder of the path below the root, made in order; a refused name gives no path.
void makeFolders(const TnString& root, const TnString& path) {
  static_cast<void>(makeTreeFolders(root, path));
}

// "<folder>/<name>.<extension>"; "" for a refused name.
TnString historyPath(const TnString& folder, const TnString& name, int32_t kind,
                     int32_t historyKind) {
  // An empty folder means the name was refused, so the empty path is returned as it is.
  if (folder.length() == 0) return folder;
  TnString path = under(folder, name);
  path.appendChar('.');
  // Only the matching kind gets the extension: node01 with kind 208 gives
  // <root>/host/node01/node01.hst, and any other kind gives a name ending in ".".
  if (kind == historyKind) path += "hst";
  return path;
}

// The line without its "\r" bytes and its "\n".
TnString mapLineText(const TnString& line) {
  // Drops every \r and \n wherever it sits, not only at the end, so CRLF lines compare equal.
  TnString text;
  for (int32_t i = 0; i < line.length(); ++i) {
    const char c = line.charAt(i);
    if (c != '\r' && c != '\n') text.appendChar(c);
  }
  return text;
}

bool mapLineNames(const TnString& line, const TnString& workName, int32_t& subId) {
  TnStringList fields;
  splitTabs(mapLineText(line), fields);
  if (fields.count() <= 3 || *fields.at(3) != workName) return false;
  subId = fields.at(1)->toInt();
  return true;
}

}  // namespace

int32_t databaseBucket(int32_t id, int32_t size) {
  if (size == 0) return 0;
  // Done in 64 bits so that INT32_MIN / -1 cannot overflow; the division truncates toward zero, so
  // -1500 gives -1000.
  return static_cast<int32_t>(int64_t{id} / size * size);
}

bool isSafeDatabaseName(const TnString& name, const char* what) {
  // The ".." test rejects any name with two dots in a row, not only the parent-folder name.
  const bool safe = name.length() > 0 && !name.contains(TnString("..")) &&
                    !name.containsChar('/') && !name.containsChar('\\') && !name.containsChar('\0');
  if (!safe) warnRefused(what, name);
  return safe;
}

TnString jobFolderRoot(const TnString& root) { return under(root, TnString("job")); }
TnString jobBucketFolder(const TnString& root, int32_t id) {
  return bucketFolder(jobFolderRoot(root), id);
}
TnString jobFolder(const TnString& root, int32_t id) { return idFolder(jobFolderRoot(root), id); }

TnString pgrpFolderRoot(const TnString& root) { return under(root, TnString("pgrp")); }
TnString pgrpBucketFolder(const TnString& root, int32_t pgrp) {
  return bucketFolder(pgrpFolderRoot(root), pgrp);
}
TnString pgrpFolder(const TnString& root, int32_t pgrp) {
  return idFolder(pgrpFolderRoot(root), pgrp);
}

TnString hostFolderRoot(const TnString& root) { return under(root, TnString("host")); }
TnString hostFolder(const TnString& root, const TnString& name) {
  return isSafeDatabaseName(name, "host name") ? under(hostFolderRoot(root), name) : TnString();
}

TnString userFolderRoot(const TnString& root) { return under(root, TnString("user")); }
TnString userFolder(const TnString& root, const TnString& name) {
  return isSafeDatabaseName(name, "user name") ? under(userFolderRoot(root), name) : TnString();
}

void makeJobFolders(const TnString& root, int32_t id) { makeFolders(root, jobFolder(root, id)); }
void makePgrpFolders(const TnString& root, int32_t id) { makeFolders(root, pgrpFolder(root, id)); }
void makeHostFolders(const TnString& root, const TnString& name) {
  makeFolders(root, hostFolder(root, name));
}
void makeUserFolders(const TnString& root, const TnString& name) {
  makeFolders(root, userFolder(root, name));
}

bool jobFolderExists(const TnString& root, int32_t id) { return isDirectory(jobFolder(root, id)); }

bool anyJobFolderExists(const TnString& root, const TnCommand& command) {
  const TnJobIdList& ids = command.jobIdList();
  for (int i = 0; i < ids.count(); ++i) {
    // Stops at the first job whose folder exists; an empty id list gives false.
    if (jobFolderExists(root, ids.at(i)->id())) return true;
  }
  return false;
}

TnString databaseFileExtension(int32_t kind) {
  switch (kind) {
    case TN_DB_FILE_OUT:
      return "out";
    case TN_DB_FILE_ERR:
      return "err";
    case TN_DB_FILE_STS:
      return "sts";
    case TN_DB_FILE_HST:
      return "hst";
    case TN_DB_FILE_TJA:
      return "tja";
    case TN_DB_FILE_ACC:
      return "acc";
    case TN_DB_FILE_CB:
      return "cb";
    case TN_DB_FILE_XJA:
      return "xja";
    case TN_DB_FILE_MAIL:
      return "mail";
    case TN_DB_FILE_MAP:
      return "map";
    default:
      return "";
  }
}

TnString databaseFilePath(const TnString& root, int32_t id, int32_t subId, int32_t kind) {
  if ((kind & kPerJobBit) == 0) {
    // Per-subjob kinds: job 12345, subjob 3, kind 1 gives <root>/job/12000/12345/12345_3.out.
    return databaseFilePathExt(root, id, subId, databaseFileExtension(kind));
  }
  // Per-job kinds ignore subId: kind 15 gives .../12345/12345.map. An unknown kind leaves the name
  // ending in ".".
  TnString path = under(jobFolder(root, id), id);
  path.appendChar('.');
  path += databaseFileExtension(kind);
  return path;
}

TnString jobFilePath(const TnString& root, int32_t id, int32_t kind) {
  // Subjob 0 shows up only for per-subjob kinds, which give the _0 file.
  return databaseFilePath(root, id, 0, kind);
}

TnString databaseFilePathExt(const TnString& root, int32_t id, int32_t subId,
                             const TnString& extension) {
  TnString path = under(jobFolder(root, id), id);
  path.appendChar('_');
  path.appendInt(subId);
  path.appendChar('.');
  path += extension;
  return path;
}

TnString hostHistoryPath(const TnString& root, const TnString& name, int32_t kind) {
  return historyPath(hostFolder(root, name), name, kind, TN_DB_FILE_HOST_HST);
}

TnString userHistoryPath(const TnString& root, const TnString& name, int32_t kind) {
  return historyPath(userFolder(root, name), name, kind, TN_DB_FILE_USER_HST);
}

int32_t mapFileLookup(const TnString& root, int32_t jobId, const TnString& workName) {
  // Read through the tree reader, so a missing file or a link below the root gives no lines and so
  // -1.
  TnFileLines lines(root, jobFilePath(root, jobId, TN_DB_FILE_MAP));
  TnString line;
  int32_t subId = -1;
  while (lines.next(line)) {
    // The first matching line wins; later lines for the same work name are never reached.
    if (mapLineNames(line, workName, subId)) return subId;
  }
  return -1;
}

void mapFileAppend(const TnString& root, int32_t jobId, int32_t subId, int32_t number,
                   const TnString& workName) {
  if (workName.hasLineBreak()) {
    warnRefused("work name", workName);
    return;
  }
  TnString line(jobId);
  for (int32_t field : {subId, number}) {
    line.appendChar('\t');
    line.appendInt(field);
  }
  line.appendChar('\t');
  line += workName;
  line.appendChar('\n');
  // The tree writer makes no folder, so the job's folders must already exist.
  appendTreeFile(root, jobFilePath(root, jobId, TN_DB_FILE_MAP), line);
}

TnString retryMailHeader() {
  TnTime now;
  now.setNow();
  TnString header("\n=================  tarn! - retry/requeue on ");
  header += now.text();
  header += "  ===================\n\n";
  return header;
}

TnString nextDatabaseTempName() {
  TnString name("tarnu");
  // fetch_add returns the value before the increment, so the first name is tarnu0.tmp.
  name.appendInt(databaseTempCounter.fetch_add(1));
  name += ".tmp";
  return name;
}

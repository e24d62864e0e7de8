#include "config/TnConfigFileCache.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "config/TnEnv.h"
#include "core/TnFiles.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformLasting.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;
// How long before a read the file's last change must lie for a later change to carry other
// stamps: several steps of the clock that stamps files, or, on a file system that keeps whole
// seconds only (it gives no fraction), more than its step of up to two seconds.
constexpr int64_t kSettledAfter = 50000000;
constexpr int64_t kSettledAfterWholeSeconds = 3 * kNanosecondsPerSecond;
constexpr size_t kKeptFiles = 16;

bool sameVersion(const PlatformFileStatus& a, const PlatformFileStatus& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedNanoseconds == b.modifiedNanoseconds &&
         a.changedNanoseconds == b.changedNanoseconds;
}

// True when any change of the file after `readAt` must stamp it with a later change time than
// the one it has now.
bool stampsSettled(const PlatformFileStatus& status, int64_t readAt) {
  const bool wholeSeconds = status.changedNanoseconds % kNanosecondsPerSecond == 0;
  return status.changedNanoseconds <
         readAt - (wholeSeconds ? kSettledAfterWholeSeconds : kSettledAfter);
}

struct KeptFile {
  TnString path;
  PlatformFileStatus status;
  std::shared_ptr<const TnConfig> options;
  uint64_t lastRead = 0;
};

class KeptFiles {
 public:
  // The options kept for the path when the file is still the version they were read from.
  std::shared_ptr<const TnConfig> find(const TnString& path, const PlatformFileStatus& status) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto kept = at(path);
    if (kept == files_.end() || !sameVersion(kept->status, status)) return nullptr;
    kept->lastRead = ++reads_;
    return kept->options;
  }

  // Keeps the options read from this version of the file, in place of any older one.
  void keep(const TnString& path, const PlatformFileStatus& status,
            std::shared_ptr<const TnConfig> options) {
    const std::lock_guard<std::mutex> hold(lock_);
    auto kept = at(path);
    if (kept == files_.end()) kept = roomForOneMore();
    *kept = KeptFile{path, status, std::move(options), ++reads_};
  }

  void forget(const TnString& path) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto kept = at(path);
    if (kept != files_.end()) files_.erase(kept);
  }

  // Lets go of every kept file, outside the lock: options that a reader still holds stay with
  // it until it lets them go.
  void releaseIdle() {
    std::vector<KeptFile> kept;
    const std::lock_guard<std::mutex> hold(lock_);
    kept.swap(files_);
  }

 private:
  std::vector<KeptFile>::iterator at(const TnString& path) {
    return std::find_if(files_.begin(), files_.end(),
                        [&path](const KeptFile& file) { return file.path == path; });
  }

  // A new place at the end, or the place of the file read least recently when all are taken.
  std::vector<KeptFile>::iterator roomForOneMore() {
    if (files_.size() < kKeptFiles) return files_.emplace(files_.end());
    return std::min_element(files_.begin(), files_.end(), [](const KeptFile& a, const KeptFile& b) {
      return a.lastRead < b.lastRead;
    });
  }

  std::mutex lock_;
  std::vector<KeptFile> files_;
  uint64_t reads_ = 0;
};

// Never destroyed, so that a thread still reading configuration at exit keeps it.
KeptFiles& keptFiles() {
  static PlatformLasting<KeptFiles> files;
  return files.get();
}

// A file whose drive maps name a password is read afresh each time, so that no copy of the
// password outlives the request that needed it.
bool worthKeeping(const TnConfig& options, const TnString& path, const PlatformFileStatus& status,
                  int64_t readAt) {
  return options.isLoaded() && status.isRegular && stampsSettled(status, readAt) &&
         platformIsLocalFileSystem(systemPath(path)) &&
         !driveMapTextNamesPassword(options.value("client_drive_map"));
}

}  // namespace

std::shared_ptr<const TnConfig> readConfigFileCached(const TnString& path, bool* found) {
  const int64_t readAt = platformCalendarNanoseconds();
  PlatformFileStatus status;
  const bool exists = fileStatus(path, status);
  if (found != nullptr) *found = exists;
  // What TnConfig's reading would refuse before opening anything.
  if (!exists || status.isDirectory) return std::make_shared<const TnConfig>();
  if (std::shared_ptr<const TnConfig> kept = keptFiles().find(path, status)) return kept;
  // Read as TnConfig(path) reads it, without examining the path once more.
  auto options = std::make_shared<TnConfig>();
  TnString text;
  if (readExaminedConfigTextFile(path, text)) options->parseText(text);
  if (worthKeeping(*options, path, status, readAt)) {
    keptFiles().keep(path, status, options);
  } else {
    keptFiles().forget(path);
  }
  return options;
}

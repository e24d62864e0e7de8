#include "api/TnLastError.h"

#include "config/TnDefaults.h"
#include "config/TnPath.h"
#include "core/TnFiles.h"
#include "platform/PlatformLasting.h"

namespace {

constexpr const char* kVersionText = "5.3-0";

}  // namespace

// Never destroyed: a request on another thread may still set it while the process exits.
TnErr& lastError() {
  static PlatformLasting<TnErr> record;
  return record.get();
}

void version(TnString& text) { text = kVersionText; }

void apiSleepSeconds(int seconds) { sleepSeconds(seconds); }

void setInstallDirectoryFromPath(const TnString& path, int count) {
  setInstallDirectory(parentDirectory(path, count), kInstallFromProgramPath);
}

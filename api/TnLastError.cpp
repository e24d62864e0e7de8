#include "api/TnLastError.h"

#include "config/TnDefaults.h"
#include "config/TnPath.h"
#include "core/TnFiles.h"

namespace {

constexpr const char* kVersionText = "5.3-0";

}  // namespace

TnErr& lastError() {
  static TnErr record;
  return record;
}

void version(TnString& text) { text = kVersionText; }

void apiSleepSeconds(int seconds) { sleepSeconds(seconds); }

void setInstallDirectoryFromPath(const TnString& path, int count) {
  setInstallDirectory(parentDirectory(path, count), kInstallFromProgramPath);
}

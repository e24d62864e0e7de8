#include "api/TnConfigFiles.h"

#include "config/TnDefaults.h"
#include "config/TnEnv.h"
#include "core/TnFiles.h"
#include "platform/PlatformFiles.h"

namespace {

// A file others may not read stays so: its lines, commented out or not, may hold a password.
bool isPrivateFile(const TnString& path) {
  PlatformFileStatus status;
  return platformStatus(path.cStr(), status) && (status.permissions & 0044u) == 0;
}

}  // namespace

bool loadWorkerConfigFile(TnConfig& config) {
  config.readFile(configDefaultString(TN_CONFIG_WORKER_CONFIG_FILE));
  return true;
}

bool saveClientConfigFile(const TnConfig& config) {
  const TnString path = configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE);
  const TnString text = config.mergeIntoTemplateFile(path);
  // The mode follows what the file will hold: a drive map that names a password, the new one or
  // one on a line kept from the old file (commented out or not), makes it the owner's alone.
  const bool secret =
      TnConfig::textHasSetting(text, "client_drive_map",
                               {driveMapTextNamesPassword, textMayHoldDriveMapPassword}) ||
      isPrivateFile(path);
  return replaceFile(path, text,
                     secret ? PlatformReplaceKind::kSecret : PlatformReplaceKind::kShared);
}

#include "api/TnConfigFiles.h"

#include "config/TnDefaults.h"
#include "config/TnEnv.h"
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
  TnString text = config.mergeIntoTemplateFile(path);
  text.setSecure(true);
  const bool secret =
      driveMapTextNamesPassword(config.value("client_drive_map")) || isPrivateFile(path);
  PlatformFile file(path.cStr(),
                    secret ? PlatformFile::Mode::kWriteSecret : PlatformFile::Mode::kWrite);
  return file.isOpen() && file.writeAll(text.cStr(), text.length());
}

#include "api/TnConfigFiles.h"

#include "config/TnDefaults.h"
#include "platform/PlatformFiles.h"

bool loadWorkerConfigFile(TnConfig& config) {
  config.readFile(configDefaultString(TN_CONFIG_WORKER_CONFIG_FILE));
  return true;
}

bool saveClientConfigFile(const TnConfig& config) {
  const TnString path = configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE);
  TnString text = config.mergeIntoTemplateFile(path);
  text.setSecure(true);
  // Drive maps in it may carry passwords.
  PlatformFile file(path.cStr(), PlatformFile::Mode::kWriteSecret);
  return file.isOpen() && file.writeAll(text.cStr(), text.length());
}

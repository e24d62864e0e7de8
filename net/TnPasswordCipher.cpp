/*
 * Builds a public key from the client setting and encrypts with it. Each refusal writes one whole
 * ERROR line that names the setting and its environment variable, and never the password.
 */
#include "net/TnPasswordCipher.h"

#include <mutex>

#include "config/TnClientConfig.h"
#include "core/TnLogger.h"
#include "net/TnPublicKey.h"

namespace {

void logKeyError(const char* what) {
  TnLogger& log = logger();
  std::lock_guard<TnLogger> line(log);
  log << "ERROR: cannot encrypt the password: " << what << " ("
      << TnClientConfig::kPasswordKeySetting << " in tn.conf, or "
      << TnClientConfig::kPasswordKeyVariable << ")\n";
}

}  // namespace

bool encryptPassword(const TnClientConfig& config, const TnString& password, TnString& cipherText) {
  // Cleared first, so that every false return leaves it empty.
  cipherText.clear();
  const TnString& setting = config.passwordKey();
  if (setting.length() == 0) {
    logKeyError("no public key is set");
    return false;
  }
  TnPublicKey key;
  TnString problem;
  if (!key.readSetting(setting, problem)) {
    TnString what("the public key is not usable: ");
    what += problem;
    logKeyError(what.cStr());
    return false;
  }
  return key.encryptText(password, cipherText);
}

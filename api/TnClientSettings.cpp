/*
 * Holds the process-wide client settings in one struct that is built on first use and never
 * destroyed, with a setter and getter for each. The time-out getters prefer a positive override
 * and otherwise read the configured client time-out.
 */
#include "api/TnClientSettings.h"

#include "config/TnClientConfig.h"
#include "platform/PlatformLasting.h"

namespace {

struct Settings {
  TnString supervisorHost;
  // 0 or less means no override.
  int32_t timeoutOverride = 0;
  TnString dumpName;
};

// Never destroyed: a request on another thread may still read them while the process exits.
Settings& settings() {
  static PlatformLasting<Settings> values;
  return values.get();
}

}  // namespace

void setSupervisorHost(const TnString& host) {
  settings().supervisorHost = host;
  // The secure flag is set from the source in a separate step, so the stored copy carries the same
  // flag as `host`.
  settings().supervisorHost.setSecure(host.isSecure());
}

const TnString& supervisorHost() { return settings().supervisorHost; }

void setClientTimeout(int32_t milliseconds) { settings().timeoutOverride = milliseconds; }

int32_t clientTimeout() {
  // Without an override, a fresh TnClientConfig is built on each call.
  if (settings().timeoutOverride > 0) return settings().timeoutOverride;
  return clientTimeoutFor(TnClientConfig());
}

int32_t clientTimeoutFor(const TnClientConfig& config) {
  return settings().timeoutOverride > 0 ? settings().timeoutOverride : config.clientTimeout();
}

void setDumpName(const TnString& name) { settings().dumpName = name; }

const TnString& dumpName() { return settings().dumpName; }

#include "net/TnClientIdentity.h"

#include <mutex>

#include "config/TnClientConfig.h"
#include "core/TnAddress.h"
#include "net/TnLocalAdapter.h"
#include "platform/PlatformIdentity.h"
#include "platform/PlatformNet.h"

namespace {

constexpr const char* kLocalAccountDomain = ".";

}  // namespace

TnString currentDomainName() {
  startWinsock();
  return domainNameFor(TnClientConfig());
}

TnString domainNameFor(const TnClientConfig& config) {
  if (config.clientHostDomain().length() > 0) return config.clientHostDomain();
  TnString domain;
  platformLogonDomain([&domain](const char* text) { domain = text; });
  if (domain.length() == 0) return TnString(kLocalAccountDomain);
  TnString computer;
  platformComputerName([&computer](const char* text) { computer = text; });
  return domain == computer ? TnString(kLocalAccountDomain) : domain;
}

// The lookup asks the system about every interface; the watch tells when its answer may differ.
TnMacaddress localMacAddress() {
  static std::mutex lock;
  static PlatformInterfaceWatch watch;
  static TnMacaddress kept;
  const std::lock_guard<std::mutex> hold(lock);
  if (!watch.unchanged()) kept = findLocalMacAddress();
  return kept;
}

TnTime supervisorNow() {
  TnTime now;
  now.setNow();
  return now;
}

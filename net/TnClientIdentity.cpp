#include "net/TnClientIdentity.h"

#include "config/TnClientConfig.h"
#include "core/TnAddress.h"
#include "net/TnLocalAdapter.h"
#include "platform/PlatformIdentity.h"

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

TnMacaddress localMacAddress() { return findLocalMacAddress(); }

TnTime supervisorNow() {
  TnTime now;
  now.setNow();
  return now;
}

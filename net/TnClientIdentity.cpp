#include "net/TnClientIdentity.h"

#include <mutex>

#include "config/TnClientConfig.h"
#include "core/TnAddress.h"
#include "net/TnLocalAdapter.h"
#include "platform/PlatformIdentity.h"
#include "platform/PlatformLasting.h"
#include "platform/PlatformNet.h"

namespace {

constexpr const char* kLocalAccountDomain = ".";

// The MAC address found last, and the watch that tells when to find it again. Never destroyed,
// so that a thread stamping an envelope at exit keeps it; at exit or unload the watch stops.
struct KeptMacAddress {
  std::mutex lock;
  PlatformInterfaceWatch watch;
  TnMacaddress address;

  void releaseIdle() {
    const std::lock_guard<std::mutex> hold(lock);
    watch.stop();
  }
};

KeptMacAddress& keptMacAddress() {
  static PlatformLasting<KeptMacAddress> kept;
  return kept.get();
}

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
  KeptMacAddress& kept = keptMacAddress();
  const std::lock_guard<std::mutex> hold(kept.lock);
  if (!kept.watch.unchanged()) kept.address = findLocalMacAddress();
  return kept.address;
}

TnTime supervisorNow() {
  TnTime now;
  now.setNow();
  return now;
}

#include "platform/PlatformIdentity.h"

#include <mutex>
#include <utility>

#include "platform/PlatformLasting.h"
#include "platform/PlatformNet.h"

namespace {

// The longest computer name handed out, as the system's own query gives at most.
constexpr std::size_t kComputerNameSize = 256;

struct FedIdentity {
  std::mutex lock;
  bool fed = false;
  std::optional<std::string> logonDomain;
  std::optional<std::string> computerName;
};

// Never destroyed: a thread may still stamp an envelope while the process exits.
FedIdentity& fedIdentity() {
  static PlatformLasting<FedIdentity> made;
  return made.get();
}

// True when a test fed the answers in; `answer` is then the fed one of the two.
bool fedAnswer(std::optional<std::string> FedIdentity::*which, std::optional<std::string>& answer) {
  FedIdentity& fed = fedIdentity();
  std::lock_guard<std::mutex> hold(fed.lock);
  if (!fed.fed) return false;
  answer = fed.*which;
  return true;
}

bool give(const std::optional<std::string>& answer, const std::function<void(const char*)>& take) {
  if (!answer) return false;
  take(answer->c_str());
  return true;
}

}  // namespace

bool platformLogonDomain(const std::function<void(const char* domain)>& take) {
  std::optional<std::string> fed;
  if (fedAnswer(&FedIdentity::logonDomain, fed)) return give(fed, take);
  return false;
}

bool platformComputerName(const std::function<void(const char* name)>& take) {
  std::optional<std::string> fed;
  if (fedAnswer(&FedIdentity::computerName, fed)) return give(fed, take);
  char name[kComputerNameSize];
  if (!platformHostName(name, sizeof name)) return false;
  take(name);
  return true;
}

void setPlatformIdentityForTest(std::optional<std::string> logonDomain,
                                std::optional<std::string> computerName) {
  FedIdentity& fed = fedIdentity();
  std::lock_guard<std::mutex> hold(fed.lock);
  fed.fed = logonDomain.has_value() || computerName.has_value();
  fed.logonDomain = std::move(logonDomain);
  fed.computerName = std::move(computerName);
}

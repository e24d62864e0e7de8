// The world of a client under test: tn.conf in a temporary configuration folder, the private
// cache folder under the same folder (TMPDIR), no supervisor, domain or installation directory
// from the environment, the sleeps of the back-off recorded instead of slept, the random draws
// known from a seed, and the identity queries answering as the system does. Everything is put
// back when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/TnHostName.h"
#include "core/TnErr.h"
#include "core/TnMessage.h"
#include "net/TnClient.h"
#include "net/TnClientIdentity.h"
#include "net/TnDaemon.h"
#include "net/TnEncode.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformIdentity.h"
#include "platform/PlatformRandom.h"
#include "support/TnSavedEnvironment.h"
#include "support/TnSupervisorProcess.h"
#include "support/TnTempFolder.h"

class ClientWorld : public testing::Test {
 protected:
  static constexpr uint32_t kSeed = 20;

  void SetUp() override {
    environment_.unsetAll();
    setenv("TN_CONFIG_FOLDER", folder_.path().c_str(), 1);
    setenv("TMPDIR", folder_.path().c_str(), 1);
    writeConfig("");
    setPlatformSleeperForTest([this](int64_t milliseconds) { sleeps_.push_back(milliseconds); });
    setPlatformIdentityForTest(std::nullopt, std::nullopt);
    platformSeedRandom(kSeed);
  }
  void TearDown() override { setPlatformSleeperForTest(nullptr); }

  std::string configPath() const { return folder_.at("tn.conf"); }
  // Writes tn.conf, dated an hour back so that cache files written now are newer.
  void writeConfig(const std::string& text) const {
    std::ofstream(configPath(), std::ios::binary) << text;
    setAge(configPath(), 3600);
  }
  // tn.conf naming the supervisors, their port and any further lines.
  void configure(const std::string& supervisors, int port, const std::string& more = "") const {
    std::string text = "supervisor_port = " + std::to_string(port) + "\n";
    if (!supervisors.empty()) text += "tn_supervisor = " + supervisors + "\n";
    writeConfig(text + more);
  }
  // Sets the file's modification time `seconds` before now (a link itself when it is one).
  static void setAge(const std::string& path, int64_t seconds) {
    const timeval when{static_cast<time_t>(std::time(nullptr) - seconds), 0};
    const timeval times[2] = {when, when};
    ::lutimes(path.c_str(), times);
  }

  // The next draws of the process's generator, as the client will take them.
  int nextDraw() { return predicted_.next(); }
  // The back-off sleeps that the next draws give, in milliseconds.
  std::vector<int64_t> backOffs(std::initializer_list<int> spans) {
    std::vector<int64_t> out;
    for (const int span : spans) out.push_back(int64_t{backOffSeconds(nextDraw(), span)} * 1000);
    return out;
  }

  // The MAC address a supervisor journals for an envelope from this host: ours, or the one it
  // makes from the peer's address when ours is zero.
  static std::string journalledMac(const char* peer) {
    const TnMacaddress mac = localMacAddress();
    return (mac.isZero() ? macAddressForPeer(TnAddress(TnString(peer))) : mac).value().cStr();
  }

  // A stored envelope for "message FILE" rules; the message owns the content.
  std::string storedEnvelope(const std::string& name, int32_t tag, TnPack* content) const {
    TnMessage message(tag);
    if (content != nullptr) message.setContent(content);
    return folder_.write(name, encodeBinary(message, [](const char* bytes, int64_t size) {
                           return std::string(bytes, static_cast<size_t>(size));
                         }));
  }

  static SupervisorProcess::Options on(const std::string& address, int port,
                                       const std::string& script) {
    SupervisorProcess::Options options;
    options.address = address;
    options.port = port;
    options.script = script;
    return options;
  }

  // Supervisors on loopback addresses of their own, each with its script, all on one port.
  class Supervisors {
   public:
    Supervisors() = default;
    Supervisors(Supervisors&&) = default;
    // The later ones end first, so that the port stays taken on 127.0.0.1 (where the system
    // chose it) while any of them holds it on another address.
    ~Supervisors() {
      while (!started_.empty()) started_.pop_back();
    }
    size_t size() const { return started_.size(); }
    const std::unique_ptr<SupervisorProcess>& operator[](size_t index) const {
      return started_[index];
    }
    void add(const SupervisorProcess::Options& options) {
      started_.push_back(std::make_unique<SupervisorProcess>(options));
    }
    bool allStarted() const { return !started_.empty() && started_.back()->started(); }

   private:
    std::vector<std::unique_ptr<SupervisorProcess>> started_;
  };

  // The port is the one the system chose for the first; another address may still hold it for
  // a while after an earlier test (a closed connection lingers), so a farm that cannot have it
  // everywhere starts again on another port. Empty when no attempt started every supervisor.
  static Supervisors startOnOnePort(
      const std::vector<std::pair<std::string, std::string>>& addressesAndScripts,
      const std::function<void(SupervisorProcess::Options&)>& adjust = nullptr) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      Supervisors farm;
      for (const auto& [address, script] : addressesAndScripts) {
        SupervisorProcess::Options options =
            on(address, farm.size() > 0 ? farm[0]->port() : 0, script);
        if (adjust) adjust(options);
        farm.add(options);
        if (!farm.allStarted()) break;
      }
      if (farm.allStarted() && farm.size() == addressesAndScripts.size()) return farm;
    }
    return Supervisors();
  }

  TempFolder folder_;
  std::vector<int64_t> sleeps_;

 private:
  SavedEnvironment environment_{{"TN_CONFIG_FOLDER", "TMPDIR", "TN_SUPERVISOR", "TN_DOMAIN",
                                 "TN_DIR", "TN_PASSWORD_KEY", "TN_COMMON_DATA_FOLDER"}};
  PlatformRandom15 predicted_{kSeed};
};

// The client's settings: the supervisors to contact, the farm's domain and region, ports,
// time-out, log folders, the local worker, the job-type search path and the defaults that
// submission gives jobs, and the supervisor's public key for passwords. Each object reads them
// afresh when it is built: TN_DIR, TN_SUPERVISOR, TN_DOMAIN and TN_PASSWORD_KEY from the
// environment, every other setting from tn.conf or its built-in default.
// It owns its supervisor list and its strings. client_drive_map may hold passwords: it is kept
// in a secure string and printed masked.
#pragma once

#include <cstdint>

#include "config/TnHostName.h"
#include "core/TnBase.h"
#include "core/TnString.h"

class TnConfig;

class TnClientConfig : public TnBase {
 public:
  static constexpr int kTypeCode = 75;
  // The public key that passwords are encrypted with before they are sent to the supervisor:
  // the tn.conf key, or the environment variable that overrides it. No key is built in.
  static constexpr const char* kPasswordKeySetting = "tn_password_key";
  static constexpr const char* kPasswordKeyVariable = "TN_PASSWORD_KEY";

  TnClientConfig();
  ~TnClientConfig() override = default;

  int typeCode() const override { return kTypeCode; }

  TnHostNameList& supervisors() { return supervisors_; }
  const TnHostNameList& supervisorsConst() const { return supervisors_; }
  // The text last given to setSupervisors.
  const TnString& supervisorText() const { return supervisorText_; }
  // Keeps the text and appends a host name for every word of it: a blank or a comma ends a word,
  // any other byte (a TAB or a colon too) belongs to it. Nothing is removed, duplicates included.
  void setSupervisors(const TnString& text);
  // Takes ownership; a host name whose text is listed already is deleted, a null one ignored.
  void addSupervisor(TnHostName* host);

  const TnString& domain() const { return domain_; }
  const TnString& region() const { return region_; }
  const TnString& supervisorLogpath() const { return supervisorLogpath_; }
  const TnString& workerPathMap() const { return workerPathMap_; }
  const TnString& workerLogpath() const { return workerLogpath_; }
  // client_logpath, or supervisor_logpath while it is empty.
  const TnString& clientLogpath() const;
  const TnString& workerAddress() const { return workerAddress_; }
  const TnString& workerTemplatePath() const { return workerTemplatePath_; }
  const TnString& workerLogmode() const { return workerLogmode_; }
  const TnString& clientPathMap() const { return clientPathMap_; }
  const TnString& clientCluster() const { return clientCluster_; }
  const TnString& clientHostDomain() const { return clientHostDomain_; }
  const TnString& clientAccount() const { return clientAccount_; }
  const TnString& clientRestrictions() const { return clientRestrictions_; }
  const TnString& clientDriveMap() const { return clientDriveMap_; }
  const TnString& clientPriority() const { return clientPriority_; }
  const TnString& clientMailAddress() const { return clientMailAddress_; }
  // The text of the password key as set, empty when none is; the cipher reads and checks it.
  const TnString& passwordKey() const { return passwordKey_; }

  int32_t workerPort() const { return workerPort_; }
  int32_t supervisorPort() const { return supervisorPort_; }
  int32_t supervisorSubPort() const { return supervisorSubPort_; }
  int32_t supervisorHttpPort() const { return supervisorHttpPort_; }
  int32_t clientFlags() const { return clientFlags_; }
  int32_t clientJobFlags() const { return clientJobFlags_; }
  int32_t clientTimeout() const { return clientTimeout_; }

  // The process-wide installation directory, as construction left it.
  TnString installDirectory() const;

  // One log line per setting, client_drive_map with its passwords masked.
  void print() const;

 private:
  void readSupervisors(const TnString& fromEnvironment, const TnConfig& config);
  void readDomain(const TnString& fromEnvironment, const TnConfig& config);
  void readPasswordKey(const TnString& fromEnvironment, const TnConfig& config);
  void readStrings(const TnConfig& config);
  void readNumbers(const TnConfig& config);
  void readFlags(const TnConfig& config);

  TnHostNameList supervisors_;
  TnString domain_;
  TnString region_;
  TnString supervisorText_;
  TnString supervisorLogpath_;
  TnString workerPathMap_;
  TnString workerLogpath_;
  TnString clientLogpath_;
  TnString workerAddress_;
  TnString workerTemplatePath_;
  TnString workerLogmode_;
  TnString clientPathMap_;
  TnString clientCluster_;
  TnString clientHostDomain_;
  TnString clientAccount_;
  TnString clientRestrictions_;
  TnString clientDriveMap_;
  TnString clientPriority_;
  TnString clientMailAddress_;
  TnString passwordKey_;
  int32_t workerPort_ = 0;
  int32_t supervisorPort_ = 0;
  int32_t supervisorSubPort_ = 0;
  int32_t supervisorHttpPort_ = 0;
  int32_t clientFlags_ = 0;
  int32_t clientJobFlags_ = 0;
  int32_t clientTimeout_ = 0;
};

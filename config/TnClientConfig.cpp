#include "config/TnClientConfig.h"

#include <memory>
#include <mutex>

#include "config/TnConfig.h"
#include "config/TnConfigFileCache.h"
#include "config/TnDefaults.h"
#include "config/TnEnv.h"
#include "config/TnFlags.h"
#include "core/TnLogger.h"

namespace {

// The key's text, or the default of the id when the text is empty.
TnString textOrDefault(const TnConfig& config, const char* key, int id) {
  const TnString& text = config.value(key);
  return text.length() > 0 ? text : configDefaultString(id);
}

// The key's number, or the default of the id when the text is empty or reads as 0.
int32_t numberOrDefault(const TnConfig& config, const char* key, int id) {
  const int32_t number = config.value(key).toInt();
  return number != 0 ? number : configDefaultInt(id);
}

// An installation directory that the user names must be an absolute path: a relative one would
// move with the current folder, which in a host program is anybody's guess. It is refused with
// an "ERROR: " line, and the sources below it (or the built-in directory) stay in force.
void offerInstallDirectory(const TnString& folder, int priority, const char* source) {
  if (folder.length() > 0 && folder.charAt(0) != '/') {
    std::lock_guard<TnLogger> line(logger());
    logger() << "ERROR: " << source << " is not an absolute path and is ignored: " << folder
             << "\n";
    return;
  }
  setInstallDirectory(folder, priority);
}

// One whole line under the log lock.
template <class T>
void logLine(const char* label, const T& value) {
  TnLogger& log = logger();
  std::lock_guard<TnLogger> line(log);
  log << label << value << "\n";
}

}  // namespace

// The four variables are read one by one, as the process has them now: copying the whole
// environment to look up four names cost more than the rest of the environment work. tn.conf is
// read as it is now, from the options kept since the last read while the file is unchanged.
TnClientConfig::TnClientConfig() {
  offerInstallDirectory(processVariable("TN_DIR"), kInstallFromEnvironment, "TN_DIR");
  const std::shared_ptr<const TnConfig> file =
      readConfigFileCached(configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE));
  const TnConfig& config = *file;
  offerInstallDirectory(config.value("tn_directory"), kInstallFromConfigFile, "tn_directory");
  readSupervisors(processVariable("TN_SUPERVISOR"), config);
  readDomain(processVariable("TN_DOMAIN"), config);
  region_ = config.value("tn_region");
  readPasswordKey(processVariable(kPasswordKeyVariable), config);
  readStrings(config);
  readNumbers(config);
  readFlags(config);
}

void TnClientConfig::readSupervisors(const TnString& fromEnvironment, const TnConfig& config) {
  if (fromEnvironment.length() > 0) {
    setSupervisors(fromEnvironment);
    return;
  }
  setSupervisors(config.value("supervisor_host"));
  const TnString& named = config.value("tn_supervisor");
  if (named.length() > 0) setSupervisors(named);
}

void TnClientConfig::readDomain(const TnString& fromEnvironment, const TnConfig& config) {
  if (fromEnvironment.length() > 0) {
    domain_ = fromEnvironment;
    return;
  }
  domain_ = config.value("supervisor_domain");
  const TnString& named = config.value("tn_domain");
  if (named.length() > 0) domain_ = named;
}

void TnClientConfig::readPasswordKey(const TnString& fromEnvironment, const TnConfig& config) {
  passwordKey_ = fromEnvironment.length() > 0 ? fromEnvironment : config.value(kPasswordKeySetting);
}

// The installation directory is settled before these are read, so defaults formed from it
// already follow TN_DIR or tn_directory.
void TnClientConfig::readStrings(const TnConfig& config) {
  supervisorLogpath_ = textOrDefault(config, "supervisor_logpath", TN_CONFIG_SUPERVISOR_LOGPATH);
  workerAddress_ = config.value("worker_address");
  workerTemplatePath_ =
      textOrDefault(config, "worker_template_path", TN_CONFIG_WORKER_TEMPLATE_PATH);
  workerPathMap_ = config.value("worker_path_map");
  workerLogpath_ = textOrDefault(config, "worker_logpath", TN_CONFIG_WORKER_LOGPATH);
  clientLogpath_ = config.value("client_logpath");
  workerLogmode_ = textOrDefault(config, "worker_logmode", TN_CONFIG_WORKER_LOGMODE);

  clientMailAddress_ = config.value("client_mail_address");
  clientAccount_ = config.value("client_account");
  clientHostDomain_ = config.value("client_host_domain");
  clientPriority_ = config.value("client_priority");
  clientCluster_ = config.value("client_cluster");
  clientRestrictions_ = config.value("client_restrictions");
  clientDriveMap_ = config.value("client_drive_map");
  clientDriveMap_.setSecure(true);
  clientPathMap_ = config.value("client_path_map");
}

void TnClientConfig::readNumbers(const TnConfig& config) {
  clientTimeout_ = numberOrDefault(config, "client_timeout", TN_CONFIG_CLIENT_TIMEOUT);
  workerPort_ = numberOrDefault(config, "worker_port", TN_CONFIG_WORKER_PORT);
  supervisorPort_ = numberOrDefault(config, "supervisor_port", TN_CONFIG_SUPERVISOR_PORT);
  supervisorSubPort_ =
      numberOrDefault(config, "supervisor_sub_port", TN_CONFIG_SUPERVISOR_SUB_PORT);
  supervisorHttpPort_ =
      numberOrDefault(config, "supervisor_http_port", TN_CONFIG_SUPERVISOR_HTTP_PORT);
}

// A job-flag text that names nothing known gives 0, not the default: only an empty one does.
void TnClientConfig::readFlags(const TnConfig& config) {
  const TnString& jobFlags = config.value("client_job_flags");
  clientJobFlags_ = jobFlags.length() > 0 ? parseJobFlags(jobFlags)
                                          : configDefaultInt(TN_CONFIG_CLIENT_JOB_FLAGS);
  clientFlags_ = parseClientFlags(config.value("client_flags"));
}

void TnClientConfig::setSupervisors(const TnString& text) {
  supervisorText_ = text;
  const char* bytes = text.cStr();
  const int32_t length = text.length();
  int32_t wordStart = 0;
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && bytes[i] != ' ' && bytes[i] != ',') continue;
    if (i > wordStart)
      supervisors_.append(new TnHostName(TnString(bytes + wordStart, i - wordStart)));
    wordStart = i + 1;
  }
}

void TnClientConfig::addSupervisor(TnHostName* host) {
  if (host == nullptr) return;
  const TnString text = host->text();
  for (int i = 0; i < supervisors_.count(); ++i) {
    if (supervisors_.at(i)->text() == text) {
      delete host;
      return;
    }
  }
  supervisors_.append(host);
}

const TnString& TnClientConfig::clientLogpath() const {
  return clientLogpath_.length() > 0 ? clientLogpath_ : supervisorLogpath_;
}

TnString TnClientConfig::installDirectory() const { return ::installDirectory(); }

void TnClientConfig::print() const {
  logLine("tn_supervisor(s) total: ", supervisors_.count());
  for (int i = 0; i < supervisors_.count(); ++i) {
    logLine("tn_supervisor: ", supervisors_.at(i)->text());
  }
  logLine("tn_domain: ", domain_);
  logLine("tn_region: ", region_);
  logLine("tn_password_key: ", passwordKey_);
  logLine("supervisor_port: ", supervisorPort_);
  logLine("supervisor_sub_port: ", supervisorSubPort_);
  logLine("supervisor_logpath: ", supervisorLogpath_);
  logLine("worker_address: ", workerAddress_);
  logLine("worker_logmode: ", workerLogmode_);
  logLine("worker_logpath: ", workerLogpath_);
  logLine("worker_template_path: ", workerTemplatePath_);
  logLine("worker_path_map: ", workerPathMap_);
  logLine("worker_port: ", workerPort_);
  logLine("client_logpath: ", clientLogpath_);
  logLine("client_path_map: ", clientPathMap_);
  logLine("client_cluster: ", clientCluster_);
  logLine("client_host_domain: ", clientHostDomain_);
  logLine("client_account: ", clientAccount_);
  logLine("client_restrictions: ", clientRestrictions_);
  logLine("client_drive_map: ", maskDriveMapText(clientDriveMap_));
  logLine("client_mail_address: ", clientMailAddress_);
  logLine("client_priority: ", clientPriority_);
  logLine("client_flags: ", clientFlags_);
  logLine("client_job_flags: ", clientJobFlags_);
  logLine("client_timeout: ", clientTimeout_);
}

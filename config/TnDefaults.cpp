/*
 * Gives the built-in default of each numeric configuration id and keeps the process-wide
 * installation directory. Path defaults are put together again on every call from three folders:
 * the configuration folder, the data root and the installation directory. They are joined through
 * `under`, so a folder query that fails gives "" and an "ERROR: " log line. The installation
 * directory sits in one lasting InstallState behind its mutex: setInstallDirectory replaces it
 * only from a higher-priority source, and resetInstallDirectory restores the built-in value. The
 * Alt pair overrides a few ids and hands every other id to the first set.
 */
#include "config/TnDefaults.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "config/TnPath.h"
#include "core/TnLogger.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformLasting.h"

namespace {

// Key text for id 202 when TN_SECRET_KEY is unset or empty.
constexpr const char kBuiltInKeyText[] =
    "3f9a1c6e2b7d4058a1e9c3b6f2d8470e5c1a9b3d7f26e48a0c5b9d1e3f7a2c64";
// sizeof counts the terminating NUL, so 65 bytes means exactly 64 characters of text.
static_assert(sizeof kBuiltInKeyText == 65, "the key text is 64 hexadecimal digits");

// The installation directory is read and written under its own lock, so that a program that
// builds clients on several threads reads whole texts. Never destroyed: a thread may still read
// configuration while the process exits.
struct InstallState {
  std::mutex lock;
  TnString text{kBuiltInInstallDirectory};
  // Starts at the lowest priority, so any source above kInstallFromBuiltIn can take over once the
  // process starts.
  int priority = kInstallFromBuiltIn;
};

InstallState& installState() {
  // A function-local static is constructed once, even when several threads make the first call
  // together.
  static PlatformLasting<InstallState> state;
  return state.get();
}

TnString fromStd(const std::string& text) {
  return TnString(text.data(), static_cast<int32_t>(text.size()));
}

void logError(const char* what, const std::string& detail = std::string()) {
  // Holding the logger across the three writes keeps this line from interleaving with another
  // thread's output.
  std::lock_guard<TnLogger> line(logger());
  logger() << "ERROR: " << what;
  if (!detail.empty()) logger() << ": " << detail.c_str();
  logger() << "\n";
}

// A default under a folder: "" when the folder could not be had, so that a failed query never
// turns into a path from the root.
TnString under(const TnString& folder, const char* suffix) {
  // under("", "/logs") gives "", not "/logs", which would name a folder at the root.
  if (folder.length() == 0) return TnString();
  TnString path(folder);
  path += suffix;
  return path;
}

// The layout is chosen by system version: 6 or above uses the separate data folders, below that
// the installation directory and configuration folder.
bool isModernLayout() { return platformSystemVersion() >= 6; }

TnString queriedFolder(const std::string& folder, const char* failure) {
  // The empty text is still returned, so callers that pass it through `under` get "" too.
  if (folder.empty()) logError(failure);
  return fromStd(folder);
}

// The folder of tn.conf and the other configuration files.
TnString configFolder() {
  return queriedFolder(platformConfigFolder(), "unable to query for configuration folder.");
}

// Where logs, journals and data go: the common data folder, or in the older layout the
// installation directory.
TnString dataRoot() {
  // In the older layout the data defaults follow whatever setInstallDirectory last stored.
  if (!isModernLayout()) return installDirectory();
  return queriedFolder(platformCommonDataFolder(), "unable to query for common data folder.");
}

TnString localConfigCopy() {
  // The older layout gives the same path as the tn.conf default of id 1; the newer one gives the
  // VirtualStore copy under the local data folder.
  if (!isModernLayout()) return under(configFolder(), "/tn.conf");
  const TnString local =
      queriedFolder(platformLocalDataFolder(), "unable to query for local data folder.");
  return under(local, "/VirtualStore/Windows/tn.conf");
}

TnString workerLogFolder() {
  return isModernLayout() ? under(dataRoot(), "/logs") : under(configFolder(), "/Temp");
}

// A secret that an environment variable may set; the built-in value otherwise.
TnString secretSetting(const char* variable, const char* builtIn) {
  const char* set = std::getenv(variable);
  TnString value;
  // The string is marked secure before it takes the text. A variable that is set but empty counts
  // as unset: TN_DATABASE_USER="" gives "root".
  value.setSecure(true);
  value = set != nullptr && set[0] != '\0' ? set : builtIn;
  return value;
}

}  // namespace

TnString installDirectory() {
  InstallState& state = installState();
  std::lock_guard<std::mutex> hold(state.lock);
  // Returns a copy made under the lock, so a concurrent setInstallDirectory cannot change the
  // caller's text.
  return state.text;
}

void setInstallDirectory(const TnString& text, int priority) {
  InstallState& state = installState();
  std::lock_guard<std::mutex> hold(state.lock);
  // Example: stored priority 2 (config file). A call with priority 2 changes nothing; a call with
  // 3 stores the text and priority 3. Empty text is ignored at any priority.
  if (text.length() == 0 || priority <= state.priority) return;
  state.text = text;
  state.priority = priority;
}

void resetInstallDirectory() {
  InstallState& state = installState();
  std::lock_guard<std::mutex> hold(state.lock);
  state.text = kBuiltInInstallDirectory;
  state.priority = kInstallFromBuiltIn;
}

TnString temporaryFolder() {
  std::string problem;
  // The platform call fills `problem` with its reason when it refuses; an empty reason is logged
  // as "no temporary folder".
  TnString folder = fromStd(platformTempFolder(problem));
  if (folder.length() == 0) {
    logError("temporary folder refused", problem.empty() ? "no temporary folder" : problem);
    return folder;
  }
  const int32_t last = folder.length() - 1;
  const char end = folder.charAt(last);
  // Only one separator is trimmed: "/tmp/" becomes "/tmp". The last > 0 test keeps a lone "/" as
  // it is.
  if (last > 0 && (end == '/' || end == '\\')) folder = TnString(folder.cStr(), last);
  return folder;
}

TnString privateCacheFolder() {
  std::string problem;
  const TnString folder = fromStd(platformPrivateCacheFolder(problem));
  if (folder.length() == 0) logError("private cache folder refused", problem);
  return folder;
}

TnString jobTypeSearchPath() {
  const TnString install = installDirectory();
  const TnString parent = parentDirectory(install, 1);
  TnString path = under(install, "/types");
  path += ";";
  path += under(parent, "jobtypes");
  path += ";";
  // The replacement changes only parents that contain "C:\Program Files"; for any other parent the
  // third entry repeats the second. The ';' separators are added even when an entry is empty.
  path += under(parent.replaceAll("C:\\Program Files", "C:\\Program Files (x86)"), "jobtypes");
  return path;
}

TnString configDefaultString(int id) {
  // Several ids share a default. For example, the six config-file ids 1, 101, 301, 401, 501 and
  // 601 all give the configuration folder plus "/tn.conf".
  switch (id) {
    case TN_CONFIG_CONFIG_FOLDER:
      return configFolder();
    case TN_CONFIG_INSTALL_DIRECTORY:
      // This is the constant, not the current installDirectory(), so a later setInstallDirectory
      // has no effect on it.
      return kBuiltInInstallDirectory;
    case 1:
    case 101:
    case 301:
    case 401:
    case 501:
    case 601:
      return under(configFolder(), "/tn.conf");
    case 3:
    case 104:
      return "/";
    case 7:
      return "passive";
    case 8:
    case 9:
      return under(dataRoot(), "/logs");
    case 12:
      return under(dataRoot(), "/logs/manifestlog");
    case 13:
      return under(dataRoot(), "/logs/supelog");
    case 16:
    case 33:
      return "Internal";
    case 17:
      return "cluster";
    case 19:
      return under(configFolder(), "/tnwrk.conf");
    case 20:
      return "open";
    case 21:
      return "enabled";
    case 30:
      return under(dataRoot(), "/logs/supe5.jnl");
    case 32:
    case 304:
    case 406:
      // Calls the platform each time, so a refusal logs an error on every request for these ids.
      return temporaryFolder();
    case 34:
      return "none";
    case 35:
      return under(dataRoot(), "/logs/supervisorpid");
    case 37:
    case 124:
      return under(configFolder(), "/tnsslcert.pem");
    case 38:
    case 125:
      return under(configFolder(), "/tnsslkey.pem");
    case 47:
      return under(installDirectory(), "/public");
    case 49:
      return under(installDirectory(), "/html");
    case 55:
      return under(dataRoot(), "/data");
    case 102:
      return under(installDirectory(), "/sbin/proxy.exe");
    case 103:
      return under(dataRoot(), "/logs/worker5.jnl");
    case 109:
      return "proxy";
    case 111:
      return workerLogFolder();
    case 112:
    case 302:
    case 402:
      return jobTypeSearchPath();
    case 114:
      return under(dataRoot(), "/logs/workerlog");
    case 117:
      return "remote";
    case 122:
      return under(dataRoot(), "/logs/workerpid");
    case 123:
      return "local,supervisor";
    case 129:
      return "tarnproxy";
    case 130:
      return "\\";
    case 201:
      return "/src/api/perl/tn";
    case 202:
      return secretSetting("TN_SECRET_KEY", kBuiltInKeyText);
    case 403:
      return under(installDirectory(), "/lib/gui/icons");
    case 404:
      return under(installDirectory(), "/lib/gui/html");
    case 405:
      return under(installDirectory(), "/docs");
    case 407:
      return under(installDirectory(), "/lib/gui/pr");
    case 408:
      return under(installDirectory(), "/lib/wizard");
    case 503:
      return "localhost";
    case 505:
      return secretSetting("TN_DATABASE_USER", "root");
    case 506:
      return secretSetting("TN_DATABASE_PASSWORD", "tovex");
    case 605:
      return under(installDirectory(), "/etc/job.mail");
    case 606:
      return under(installDirectory(), "/etc/subjob.mail");
    case 607:
      return under(installDirectory(), "/etc/work.mail");
    case 609:
      return under(installDirectory(), "/etc/report.mail");
    case 1001:
      return under(configFolder(), "/tn.conf");
    case 1002:
      return localConfigCopy();
    default:
      return TnString();
  }
}

int configDefaultInt(int id) {
  // An id can have both a string and an integer default; 49 has a path in the first switch and a
  // number here.
  switch (id) {
    case 2:
    case 31:
      return 9999;
    case 4:
      return 32;
    case 5:
    case 127:
      return 256;
    case 6:
      return 64;
    case 10:
      return 50001;
    case 11:
      return 127;
    case 15:
    case 43:
    case 46:
      return 600;
    case 22:
      return 63;
    case 23:
      return 360;
    case 24:
      return 7174;
    case 25:
      return 720;
    case 29:
    case 39:
    case 126:
    case 305:
      return 8;
    case 36:
      return 1200;
    case 40:
      return 86400;
    case 41:
      return 16;
    case 42:
      return 45;
    case 44:
    case 50:
    case 131:
      return 0x80000;
    case 48:
      return 44444;
    case 49:
    case 701:
      return 50002;
    case 52:
    case 118:
      return 10;
    case 53:
      return 0x500000;
    case 54:
      return 0x081FFFF3;
    case 56:
      // Every bit set except bit 12, which as an int is -4097.
      return ~0x1000;
    case 105:
      return 500;
    case 106:
      return 512;
    case 110:
      return 1800;
    case 113:
      return 50011;
    case 116:
      return 43200;
    case 119:
      return 28;
    case 120:
      return 120;
    case 128:
      return 4;
    case 132:
      return 30;
    case 306:
      return 600000;
    case 504:
      return 3300;
    case 507:
      return 1;
    case 604:
      return 25;
    case 610:
      return 144;
    default:
      return 0;
  }
}

TnString configDefaultStringAlt(int id) {
  // In the second set the six config-file ids have no default path (""), and id 17 gives
  // "priority" where the first set gives "cluster".
  switch (id) {
    case 1:
    case 101:
    case 301:
    case 401:
    case 501:
    case 601:
      return TnString();
    case 17:
      return "priority";
    default:
      return configDefaultString(id);
  }
}

int configDefaultIntAlt(int id) {
  // Only these four ids differ from the first set. Id 54 becomes -1 (all bits set), and 107 gets 1
  // where configDefaultInt gives 0.
  switch (id) {
    case 22:
      return 16;
    case 24:
      return 4630;
    case 54:
      return -1;
    case 107:
      return 1;
    default:
      return configDefaultInt(id);
  }
}

#include "platform/PlatformFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDefaultSystemVersion = 6;

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

bool isAbsolute(const std::string& folder) { return !folder.empty() && folder[0] == '/'; }

// Trailing separators go, but the root stays the root.
std::string withoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string joined(const std::string& folder, const char* name) {
  return folder == "/" ? folder + name : folder + "/" + name;
}

// An override that is set wins. It must be absolute: a relative folder would move with the
// current folder, so it counts as a failed query rather than being followed.
std::string overriddenFolder(const char* variable, const char* builtIn) {
  const std::string value = environmentValue(variable);
  if (value.empty()) return builtIn;
  return isAbsolute(value) ? withoutTrailingSeparators(value) : std::string();
}

}  // namespace

std::string platformConfigFolder() { return overriddenFolder("TN_CONFIG_FOLDER", "/etc/tn"); }

std::string platformCommonDataFolder() {
  return overriddenFolder("TN_COMMON_DATA_FOLDER", "/var/lib/tn");
}

std::string platformLocalDataFolder() {
  const std::string override = environmentValue("TN_LOCAL_DATA_FOLDER");
  if (!override.empty()) return isAbsolute(override) ? withoutTrailingSeparators(override) : "";
  // A relative XDG_DATA_HOME is invalid and is passed over, as the XDG rules ask.
  const std::string xdg = environmentValue("XDG_DATA_HOME");
  if (isAbsolute(xdg)) return withoutTrailingSeparators(xdg);
  const std::string home = environmentValue("HOME");
  if (!isAbsolute(home)) return "";
  return joined(withoutTrailingSeparators(home), ".local/share");
}

int platformSystemVersion() {
  const std::string value = environmentValue("TN_SYSTEM_VERSION");
  if (value.empty()) return kDefaultSystemVersion;
  char* end = nullptr;
  errno = 0;
  const long version = std::strtol(value.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || version < 0 || version > 1000) return kDefaultSystemVersion;
  return static_cast<int>(version);
}

// A relative TMPDIR would move with the current folder and scatter cache files there; like a
// relative XDG_DATA_HOME it is passed over, and the private folder serves.
std::string platformTempFolder(std::string& problem) {
  problem.clear();
  const std::string chosen = environmentValue("TMPDIR");
  if (isAbsolute(chosen)) return chosen;
  return platformPrivateTempFolder("/tmp", problem);
}

std::string platformPrivateCacheFolder(std::string& problem) {
  const std::string chosen = environmentValue("TMPDIR");
  return platformPrivateTempFolder(isAbsolute(chosen) ? chosen : "/tmp", problem);
}

std::string platformPrivateTempFolder(const std::string& base, std::string& problem) {
  problem.clear();
  const uid_t user = geteuid();
  const std::string folder =
      joined(withoutTrailingSeparators(base), ("tn-" + std::to_string(user)).c_str());
  // mkdir never follows a link in the last component: whatever already stands there is
  // examined below instead.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = "cannot create " + folder + ": " + std::strerror(errno);
    return "";
  }
  struct stat raw {};
  if (::lstat(folder.c_str(), &raw) != 0) {
    problem = "cannot examine " + folder + ": " + std::strerror(errno);
    return "";
  }
  if (S_ISLNK(raw.st_mode)) {
    problem = folder + " is a symbolic link";
  } else if (!S_ISDIR(raw.st_mode)) {
    problem = folder + " is not a folder";
  } else if (raw.st_uid != user) {
    problem = folder + " is owned by another user";
  } else if ((raw.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem = folder + " is writable by other users";
  }
  return problem.empty() ? folder : std::string();
}

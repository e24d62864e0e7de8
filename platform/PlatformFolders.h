// The system folders and the system version that the built-in defaults are formed from, as a
// Linux system lays them out. Each answer can be pointed elsewhere through an environment
// variable, so that tests and users can move it. A folder comes without a trailing separator,
// and a query that cannot be answered gives the empty string.
#pragma once

#include <string>

// The folder of the system-wide configuration, where tn.conf lives: TN_CONFIG_FOLDER, else
// /etc/tn.
std::string platformConfigFolder();
// The folder of the farm's shared data (logs, journals, ...): TN_COMMON_DATA_FOLDER, else
// /var/lib/tn.
std::string platformCommonDataFolder();
// The current user's own data folder: TN_LOCAL_DATA_FOLDER, else $XDG_DATA_HOME, else
// $HOME/.local/share.
std::string platformLocalDataFolder();
// Which folder layout the defaults follow: 6 and above keep the farm's data in the common data
// folder, lower versions under the installation directory. TN_SYSTEM_VERSION when it is a
// number, else 6.
int platformSystemVersion();

// The folder for the user's temporary and cache files: TMPDIR when it is an absolute path, else
// the user's private folder under /tmp (a relative TMPDIR is passed over). The empty string when
// the private folder is refused; `problem` then says why.
std::string platformTempFolder(std::string& problem);
// The user's private folder "tn-<uid>" under `base`, created with mode 0700 when missing. Cache
// files whose contents are trusted live there, so it is refused (the empty string, and the
// reason in `problem`) when it is a symbolic link, not a folder, owned by another user, or
// writable by anyone but its owner.
std::string platformPrivateTempFolder(const std::string& base, std::string& problem);
// The private folder for cache files whose contents are trusted: "tn-<uid>" under TMPDIR when
// that is an absolute path, else under /tmp, never the shared folder itself. The empty string,
// and the reason in `problem`, when it is refused.
std::string platformPrivateCacheFolder(std::string& problem);

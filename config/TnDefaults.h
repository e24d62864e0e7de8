// The built-in defaults of the farm's settings, chosen by numeric configuration id, and the
// process-wide installation directory that many of them are formed from, with the priority
// rule that decides which source may replace it.
//
// Path defaults are formed afresh on every call from the folders of platform/PlatformFolders.h:
// the configuration folder (where tn.conf lives), the data root (the common data folder, or the
// installation directory in the older layout) and the installation directory. A folder that
// cannot be queried gives "" for every default under it, with an "ERROR: " line in the log.
//
// Three defaults are secrets and are taken from the environment when set there: the key text
// (id 202, TN_SECRET_KEY), the database account (505, TN_DATABASE_USER) and its password (506,
// TN_DATABASE_PASSWORD). They come back as secure strings and nothing here logs them.
#pragma once

#include "core/TnString.h"

enum TnConfigId : int {
  TN_CONFIG_CONFIG_FOLDER = -1,
  TN_CONFIG_INSTALL_DIRECTORY = 0,
  TN_CONFIG_SUPERVISOR_CONFIG_FILE = 1,
  TN_CONFIG_SUPERVISOR_LOGPATH = 8,
  TN_CONFIG_SUPERVISOR_PORT = 10,
  TN_CONFIG_SUPERVISOR_HTTP_PORT = 48,
  TN_CONFIG_SUPERVISOR_SUB_PORT = 49,
  TN_CONFIG_WORKER_CONFIG_FILE = 101,
  TN_CONFIG_WORKER_LOGPATH = 111,
  TN_CONFIG_WORKER_TEMPLATE_PATH = 112,
  TN_CONFIG_WORKER_PORT = 113,
  TN_CONFIG_WORKER_LOGMODE = 117,
  TN_CONFIG_CLIENT_CONFIG_FILE = 301,
  TN_CONFIG_CLIENT_TEMPLATE_PATH = 302,
  TN_CONFIG_TEMP_PATH = 304,
  TN_CONFIG_CLIENT_JOB_FLAGS = 305,
  TN_CONFIG_CLIENT_TIMEOUT = 306,
  TN_CONFIG_WINDOWS_CONFIG_FILE = 1001,
  TN_CONFIG_VIRTUALSTORE_CONFIG_FILE = 1002,
};

// Priorities of the sources of the installation directory. A source replaces a value set by a
// lower one, never by an equal or higher one.
inline constexpr int kInstallFromBuiltIn = 0;
inline constexpr int kInstallFromConfigFile = 2;   // the tn.conf key tn_directory
inline constexpr int kInstallFromEnvironment = 3;  // TN_DIR
inline constexpr int kInstallFromProgramPath = 4;

// The installation directory of a new process, before any source has replaced it.
inline constexpr const char* kBuiltInInstallDirectory = "/opt/zem/tarn";

TnString installDirectory();
// Replaces the installation directory when the text is not empty and the priority is above the
// stored one, which it then becomes; otherwise nothing changes.
void setInstallDirectory(const TnString& text, int priority);
// Back to the built-in directory with priority 0, as a new process starts.
void resetInstallDirectory();

// The string default of an id; "" for an id without one.
TnString configDefaultString(int id);
// The integer default of an id; 0 for an id without one.
int configDefaultInt(int id);
// The second set: the first with a few ids changed.
TnString configDefaultStringAlt(int id);
int configDefaultIntAlt(int id);

// The temporary folder without one trailing separator (the root stays "/"); "" when it is
// refused, with an "ERROR: " line in the log.
TnString temporaryFolder();
// The user's private folder for cache files whose contents are trusted (never a folder that
// others share); "" when it is refused, with an "ERROR: " line in the log.
TnString privateCacheFolder();
// The job-type search path: the installation directory's "types" folder, then "jobtypes"
// beside the installation directory, then the same with "C:\Program Files" read as
// "C:\Program Files (x86)", separated by ';'.
TnString jobTypeSearchPath();

// The configuration files that the client API reads and writes for its caller: the worker's
// configuration, and the client's tn.conf rewritten with new settings.
#pragma once

#include "config/TnConfig.h"

// Reads the worker's configuration file into `config`; a missing file leaves it not loaded.
// Always true.
bool loadWorkerConfigFile(TnConfig& config);
// Rewrites tn.conf: its own text with every option of `config` set to the new value (the
// template's other settings commented out, options it lacks appended). When a drive map of
// `config` names a password, or the file was readable by its owner alone, it is written with
// mode 0600 and only into a file of the user's own; otherwise it keeps a shared file's mode, so
// every user's client can read it. Never written through a link. False when the file cannot be
// written.
[[nodiscard]] bool saveClientConfigFile(const TnConfig& config);

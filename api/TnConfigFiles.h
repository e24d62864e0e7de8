// The configuration files that the client API reads and writes for its caller: the worker's
// configuration, and the client's tn.conf rewritten with new settings.
#pragma once

#include "config/TnConfig.h"

// Reads the worker's configuration file into `config`; a missing file leaves it not loaded.
// Always true.
bool loadWorkerConfigFile(TnConfig& config);
// Rewrites tn.conf: its own text with every option of `config` set to the new value (the
// template's other settings commented out, options it lacks appended). Drive maps in it may carry
// passwords, so it is written with mode 0600 and only into a file of the user's own, never
// through a link. False when the file cannot be written.
[[nodiscard]] bool saveClientConfigFile(const TnConfig& config);

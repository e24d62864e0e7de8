// The configuration files that the client API reads and writes for its caller: the worker's
// configuration, and the client's tn.conf rewritten with new settings.
#pragma once

#include "config/TnConfig.h"

// Reads the worker's configuration file into `config`; a missing file leaves it not loaded.
// Always true.
bool loadWorkerConfigFile(TnConfig& config);
// Rewrites tn.conf: its own text with every option of `config` set to the new value (the
// template's other settings commented out, options it lacks appended), built in memory that is
// wiped when freed. The new text replaces the file whole (replaceFile), so a failure leaves the
// old file as it was. When a drive map anywhere in the new text names a password (the new
// setting or a line kept from the old file, commented out or not; in doubt, where the text is
// too costly to read from every place, any line that holds a ':' and then an '@'), or the file
// was readable by its owner alone, the file gets mode 0600 and replaces only a file of the
// user's own; otherwise it keeps a shared file's mode, and its owner and group where the
// process may keep them, so every user's client can read it. Never written through a link. False
// when the file was not replaced.
[[nodiscard]] bool saveClientConfigFile(const TnConfig& config);

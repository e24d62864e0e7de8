// The process-wide settings that every request function consults: the supervisor to ask (empty:
// the client chooses one by its configuration), the time-out override in milliseconds (0 or
// less: the configured client_timeout), and the dump name that turns submission into a local
// dry run. Plain variables, meant to be set by the one thread that sends requests before it
// sends them.
#pragma once

#include <cstdint>

#include "core/TnString.h"

class TnClientConfig;

// A copy of the text, its secure flag included.
void setSupervisorHost(const TnString& host);
const TnString& supervisorHost();

// Taken as it is; 0 or less brings the configured time-out back.
void setClientTimeout(int32_t milliseconds);
// The override when it is above 0, else client_timeout of the configuration read now.
[[nodiscard]] int32_t clientTimeout();
// The override when it is above 0, else client_timeout of the given configuration.
[[nodiscard]] int32_t clientTimeoutFor(const TnClientConfig& config);

void setDumpName(const TnString& name);
const TnString& dumpName();

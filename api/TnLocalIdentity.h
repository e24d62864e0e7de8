// Who and where the caller is, as the client API tells it: the user and domain names that the
// client stamps into every envelope, and the local host's name.
#pragma once

#include "core/TnString.h"

[[nodiscard]] TnString userName();
[[nodiscard]] TnString domainName();
// The host's name; "127.0.0.1" when the system cannot tell it.
[[nodiscard]] TnString localHostName();

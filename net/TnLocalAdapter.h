// The local network adapter as the wire sees this host: its IPv4 address, which broadcasts are
// sent from, and its MAC address, which stamps every envelope that leaves. Both come from the
// first Ethernet interface that is up and not loopback (PlatformNet.h); they are read afresh
// on every call.
#pragma once

#include "core/TnAddress.h"
#include "core/TnMacaddress.h"

// The adapter's first IPv4 address; unset when there is no adapter or it has none.
TnAddress localIpAddress();
// The adapter's six bytes as upper-case hexadecimal pairs joined by ":"; empty when there is no
// adapter.
TnMacaddress findLocalMacAddress();

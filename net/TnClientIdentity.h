// The sender's identity that a client stamps into every envelope it sends, besides the user's
// name (currentUserName, config/TnHostName.h): the domain the user is logged on to, read afresh
// on every call, and the MAC address of the local adapter, found again whenever the interfaces
// may have changed; and the farm's time as the supervisor keeps it.
#pragma once

#include "core/TnMacaddress.h"
#include "core/TnString.h"
#include "model/job/TnTime.h"

class TnClientConfig;

// client_host_domain when tn.conf sets it; otherwise the logon session's domain, or "." for a
// local account: a session without a domain, or whose domain is the computer's own name.
TnString currentDomainName();
// The same with client_host_domain from a configuration already read: a client stamps its
// envelopes with the configuration it read when it was made.
TnString domainNameFor(const TnClientConfig& config);
// The local adapter's MAC address, as findLocalMacAddress (TnLocalAdapter.h) gives it now: its
// answer is kept until the system tells of a change to a link or an IPv4 address, and asked for
// again in a forked process.
TnMacaddress localMacAddress();
// Now, by the local clock corrected with the supervisor's clock offset.
TnTime supervisorNow();

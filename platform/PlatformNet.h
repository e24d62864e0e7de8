// The host's network services as the library uses them: IPv4 name resolution, the local host
// name, the protocol numbers and the local network adapter. Every call into the system resolver
// and the interface list goes through here; sockets are in PlatformSocket.h.
#pragma once

#include <cstddef>
#include <cstdint>

// The first IPv4 address the resolver gives for the host name, in host byte order. False, with
// `address` unchanged, when the resolver has no IPv4 answer.
bool platformResolveIpv4(const char* hostName, uint32_t& address);

// The local host name, NUL-terminated and cut to fit `size` bytes. False, with an empty name,
// when the system cannot tell it. REQUIRES: `size` > 0.
bool platformHostName(char* name, std::size_t size);

// The number of the named protocol from the protocol database, or `fallback` when it has no
// entry for the name.
int platformProtocolNumber(const char* name, int fallback);

// The network adapter that stands for this host: among the Ethernet interfaces that are up and
// not loopback, with a hardware address that is not all zero, the one of the lowest interface
// index that has an IPv4 address, else the one of the lowest index.
struct PlatformAdapter {
  unsigned char mac[6] = {};
  uint32_t address = 0;  // its first IPv4 address, host byte order
  bool hasAddress = false;
};
// False when the system lists no such interface or cannot list them.
bool platformFindAdapter(PlatformAdapter& adapter);

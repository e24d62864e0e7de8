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

// Tells a cache of what the interfaces gave (the adapter above) when it must ask again: a watch
// on the kernel's notices of links coming, going or changing (flags, hardware address, name) and
// of IPv4 addresses added or removed. Not safe to share between threads without a lock.
class PlatformInterfaceWatch {
 public:
  PlatformInterfaceWatch() = default;
  PlatformInterfaceWatch(const PlatformInterfaceWatch&) = delete;
  PlatformInterfaceWatch& operator=(const PlatformInterfaceWatch&) = delete;
  ~PlatformInterfaceWatch();

  // True when no interface can have changed since the last call that answered false. False on
  // the first call, after a notice (or a lost one), in a process forked since the watch began
  // (it watches anew there), and on every call while the system gives no watch.
  bool unchanged();
  // Stops watching; the next call of unchanged() starts again.
  void stop();

 private:
  // Starts watching; false when the system refuses.
  bool start();
  // Reads every notice waiting; true when there were none and none were lost.
  bool drainedQuiet();

  int fd_ = -1;
  long owner_ = 0;  // the process that started the watch
};

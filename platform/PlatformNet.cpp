#include "platform/PlatformNet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

bool platformResolveIpv4(const char* hostName, uint32_t& address) {
  if (hostName == nullptr || hostName[0] == '\0') return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* answers = nullptr;
  if (getaddrinfo(hostName, nullptr, &hints, &answers) != 0) return false;
  bool found = false;
  for (const addrinfo* answer = answers; answer != nullptr && !found; answer = answer->ai_next) {
    if (answer->ai_family != AF_INET || answer->ai_addr == nullptr ||
        answer->ai_addrlen < sizeof(sockaddr_in)) {
      continue;
    }
    sockaddr_in ipv4{};
    std::memcpy(&ipv4, answer->ai_addr, sizeof ipv4);
    address = ntohl(ipv4.sin_addr.s_addr);
    found = true;
  }
  freeaddrinfo(answers);
  return found;
}

bool platformHostName(char* name, std::size_t size) {
  name[0] = '\0';
  if (gethostname(name, size) != 0) {
    name[0] = '\0';
    return false;
  }
  // A name that does not fit may come back without its terminator.
  name[size - 1] = '\0';
  return true;
}

int platformProtocolNumber(const char* name, int fallback) {
  protoent entry{};
  protoent* found = nullptr;
  char scratch[1024];
  if (getprotobyname_r(name, &entry, scratch, sizeof scratch, &found) != 0 || found == nullptr) {
    return fallback;
  }
  return found->p_proto;
}

namespace {

struct AdapterEntry {
  int index = 0;
  PlatformAdapter adapter;
};

bool isEthernetLink(const ifaddrs& entry) {
  if (entry.ifa_addr == nullptr || entry.ifa_addr->sa_family != AF_PACKET) return false;
  if ((entry.ifa_flags & IFF_LOOPBACK) != 0 || (entry.ifa_flags & IFF_UP) == 0) return false;
  sockaddr_ll link{};
  std::memcpy(&link, entry.ifa_addr, sizeof link);
  if (link.sll_hatype != ARPHRD_ETHER || link.sll_halen != 6) return false;
  for (int i = 0; i < 6; ++i) {
    if (link.sll_addr[i] != 0) return true;
  }
  return false;
}

// The Ethernet interfaces by name, with their hardware address and index.
std::map<std::string, AdapterEntry> ethernetLinks(const ifaddrs* list) {
  std::map<std::string, AdapterEntry> links;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_name == nullptr || !isEthernetLink(*entry)) continue;
    sockaddr_ll link{};
    std::memcpy(&link, entry->ifa_addr, sizeof link);
    AdapterEntry& made = links[entry->ifa_name];
    made.index = link.sll_ifindex;
    std::memcpy(made.adapter.mac, link.sll_addr, 6);
  }
  return links;
}

// Gives each interface of the map its first IPv4 address.
void addIpv4Addresses(const ifaddrs* list, std::map<std::string, AdapterEntry>& links) {
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_name == nullptr || entry->ifa_addr == nullptr ||
        entry->ifa_addr->sa_family != AF_INET) {
      continue;
    }
    const auto found = links.find(entry->ifa_name);
    if (found == links.end() || found->second.adapter.hasAddress) continue;
    sockaddr_in ipv4{};
    std::memcpy(&ipv4, entry->ifa_addr, sizeof ipv4);
    found->second.adapter.address = ntohl(ipv4.sin_addr.s_addr);
    found->second.adapter.hasAddress = true;
  }
}

// An interface with an IPv4 address wins over one without; then the lower index.
bool betterAdapter(const AdapterEntry& candidate, const AdapterEntry* best) {
  if (best == nullptr) return true;
  if (candidate.adapter.hasAddress != best->adapter.hasAddress) {
    return candidate.adapter.hasAddress;
  }
  return candidate.index < best->index;
}

// The interfaces that hold IPv4 addresses, as the kernel lists them: enough room for this many.
constexpr int kMaxListedAddresses = 64;

// The interface behind one entry of the IPv4 list, when it is an Ethernet adapter that is up,
// not loopback, with a hardware address that is not all zero. An alias label ("eth0:1") is
// passed over, as the complete listing passes it over: its interface is listed under its own
// name.
bool describeListedInterface(int fd, const ifreq& listed, AdapterEntry& entry) {
  if (std::strchr(listed.ifr_name, ':') != nullptr) return false;
  ifreq query = listed;
  if (::ioctl(fd, SIOCGIFFLAGS, &query) != 0 || (query.ifr_flags & IFF_LOOPBACK) != 0 ||
      (query.ifr_flags & IFF_UP) == 0) {
    return false;
  }
  query = listed;
  if (::ioctl(fd, SIOCGIFHWADDR, &query) != 0 || query.ifr_hwaddr.sa_family != ARPHRD_ETHER) {
    return false;
  }
  std::memcpy(entry.adapter.mac, query.ifr_hwaddr.sa_data, 6);
  if (std::all_of(entry.adapter.mac, entry.adapter.mac + 6,
                  [](unsigned char b) { return b == 0; })) {
    return false;
  }
  query = listed;
  if (::ioctl(fd, SIOCGIFINDEX, &query) != 0) return false;
  entry.index = query.ifr_ifindex;
  sockaddr_in ipv4{};
  std::memcpy(&ipv4, &listed.ifr_addr, sizeof ipv4);
  entry.adapter.address = ntohl(ipv4.sin_addr.s_addr);
  entry.adapter.hasAddress = true;
  return true;
}

// The quick answer from the IPv4 list alone: the adapter of the lowest index among those with an
// address, each with the first address listed for it. False when none qualifies or the list may
// be incomplete; the complete listing then decides. A handful of cheap queries where the
// complete listing has the kernel describe every link in full.
bool findAddressedAdapter(PlatformAdapter& adapter) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq listed[kMaxListedAddresses];
  ifconf list{};
  list.ifc_len = sizeof listed;
  list.ifc_req = listed;
  bool found = false;
  AdapterEntry best;
  if (::ioctl(fd, SIOCGIFCONF, &list) == 0 && list.ifc_len < static_cast<int>(sizeof listed)) {
    const int count = list.ifc_len / static_cast<int>(sizeof(ifreq));
    for (int i = 0; i < count; ++i) {
      AdapterEntry entry;
      if (!describeListedInterface(fd, listed[i], entry)) continue;
      if (!found || entry.index < best.index) best = entry;
      found = true;
    }
  }
  ::close(fd);
  if (found) adapter = best.adapter;
  return found;
}

}  // namespace

bool platformFindAdapter(PlatformAdapter& adapter) {
  if (findAddressedAdapter(adapter)) return true;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  std::map<std::string, AdapterEntry> links = ethernetLinks(list);
  addIpv4Addresses(list, links);
  freeifaddrs(list);
  const AdapterEntry* best = nullptr;
  for (const auto& [name, entry] : links) {
    if (betterAdapter(entry, best)) best = &entry;
  }
  if (best == nullptr) return false;
  adapter = best->adapter;
  return true;
}

PlatformInterfaceWatch::~PlatformInterfaceWatch() { stop(); }

bool PlatformInterfaceWatch::unchanged() {
  // A forked child shares the parent's socket, and each would take notices meant for both.
  const long process = static_cast<long>(::getpid());
  if (fd_ >= 0 && owner_ == process) return drainedQuiet();
  stop();
  owner_ = process;
  start();
  return false;
}

bool PlatformInterfaceWatch::start() {
  fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
  if (fd_ < 0) return false;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    stop();
    return false;
  }
  return true;
}

void PlatformInterfaceWatch::stop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PlatformInterfaceWatch::drainedQuiet() {
  char notice[4096];
  bool quiet = true;
  for (;;) {
    const ssize_t got = ::recv(fd_, notice, sizeof notice, MSG_DONTWAIT);
    if (got >= 0) {
      quiet = false;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return quiet;
    } else if (errno == ENOBUFS) {
      // Notices were lost; the watch goes on.
      quiet = false;
    } else if (errno != EINTR) {
      stop();
      return false;
    }
  }
}

#include "platform/PlatformNet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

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

}  // namespace

bool platformFindAdapter(PlatformAdapter& adapter) {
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

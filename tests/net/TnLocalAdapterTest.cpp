#include "net/TnLocalAdapter.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "net/TnClientIdentity.h"

namespace {

// Six upper-case hexadecimal pairs joined by ":".
bool isMacText(const TnString& text) {
  if (text.length() != 17) return false;
  for (int i = 0; i < 17; ++i) {
    const char c = text.charAt(i);
    const bool ok = i % 3 == 2 ? c == ':' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    if (!ok) return false;
  }
  return true;
}

TEST(TnLocalAdapter, TheAdapterOfThisHostIsNotLoopback) {
  const TnMacaddress mac = findLocalMacAddress();
  const TnAddress address = localIpAddress();
  if (mac.value().length() == 0) {
    // No Ethernet adapter here: then there is no address either.
    EXPECT_TRUE(address.isUnset());
    return;
  }
  EXPECT_TRUE(isMacText(mac.value())) << mac.value().cStr();
  EXPECT_FALSE(mac.isZero());
  if (!address.isUnset()) {
    EXPECT_NE(address.value() >> 24, 127u);
  }
}

// The adapter chosen from the system's complete interface listing: among the Ethernet links that
// are up, not loopback and with a hardware address, the lowest index holding an IPv4 address
// (its first), else the lowest index.
struct ListedAdapter {
  int index = 0;
  std::string mac;
  std::string address;
};

std::string macText(const unsigned char* bytes) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2],
                bytes[3], bytes[4], bytes[5]);
  return text;
}

bool adapterFromCompleteListing(ListedAdapter& chosen) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  std::map<std::string, ListedAdapter> links;
  for (const ifaddrs* e = list; e != nullptr; e = e->ifa_next) {
    if (e->ifa_addr == nullptr || e->ifa_addr->sa_family != AF_PACKET) continue;
    if ((e->ifa_flags & IFF_LOOPBACK) != 0 || (e->ifa_flags & IFF_UP) == 0) continue;
    sockaddr_ll link{};
    std::memcpy(&link, e->ifa_addr, sizeof link);
    if (link.sll_hatype != ARPHRD_ETHER || macText(link.sll_addr) == "00:00:00:00:00:00") continue;
    links[e->ifa_name] = {link.sll_ifindex, macText(link.sll_addr), ""};
  }
  for (const ifaddrs* e = list; e != nullptr; e = e->ifa_next) {
    if (e->ifa_addr == nullptr || e->ifa_addr->sa_family != AF_INET) continue;
    const auto found = links.find(e->ifa_name);
    if (found == links.end() || !found->second.address.empty()) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(e->ifa_addr)->sin_addr, text,
              sizeof text);
    found->second.address = text;
  }
  freeifaddrs(list);
  const ListedAdapter* best = nullptr;
  for (const auto& [name, link] : links) {
    const bool better = best == nullptr ||
                        (link.address.empty() != best->address.empty() ? !link.address.empty()
                                                                       : link.index < best->index);
    if (better) best = &link;
  }
  if (best != nullptr) chosen = *best;
  return best != nullptr;
}

// The quick query through the IPv4 interface list gives what the complete listing gives.
TEST(TnLocalAdapter, AgreesWithTheCompleteInterfaceListing) {
  ListedAdapter expected;
  if (!adapterFromCompleteListing(expected)) {
    EXPECT_EQ(findLocalMacAddress().value().length(), 0);
    return;
  }
  EXPECT_EQ(std::string(findLocalMacAddress().value().cStr()), expected.mac);
  const TnAddress address = localIpAddress();
  EXPECT_EQ(address.isUnset() ? std::string() : std::string(address.text().cStr()),
            expected.address);
}

// A network namespace of its own has only a loopback interface: no adapter, no address.
TEST(TnLocalAdapter, WithoutAnAdapterBothAreEmpty) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0) _exit(2);
    const bool empty = findLocalMacAddress().value().length() == 0 && localIpAddress().isUnset();
    _exit(empty ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no permission to make a network namespace";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An interface of the namespace with the given address, up or down; false when it cannot be set.
bool setLink(const char* name, const unsigned char (&mac)[6], bool up) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
  bool done = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags & ~IFF_UP);
  done = done && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  request.ifr_hwaddr.sa_family = ARPHRD_ETHER;
  std::memcpy(request.ifr_hwaddr.sa_data, mac, sizeof mac);
  done = done && ioctl(fd, SIOCSIFHWADDR, &request) == 0;
  done = done && ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  done = done && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return done;
}

// The address stamped into envelopes is kept between calls, yet every change of the interfaces
// shows in the next one: an adapter coming up, its address changed, the adapter going down. In
// a network namespace of its own, with a pair of virtual Ethernet links made by `ip`.
TEST(TnLocalAdapter, TheStampedAddressFollowsEveryChange) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0) _exit(2);
    if (std::system("ip link add tnv0 type veth peer name tnv1 2>/dev/null") != 0) _exit(3);
    const unsigned char first[6] = {0x02, 0, 0, 0, 0, 0x07};
    const unsigned char second[6] = {0x02, 0, 0, 0, 0, 0x08};
    const bool followed = localMacAddress().value().length() == 0 && setLink("tnv0", first, true) &&
                          localMacAddress().value() == "02:00:00:00:00:07" &&
                          setLink("tnv0", second, true) &&
                          localMacAddress().value() == "02:00:00:00:00:08" &&
                          setLink("tnv0", second, false) && localMacAddress().value().length() == 0;
    _exit(followed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no permission to make a network namespace";
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no virtual Ethernet link could be made";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

#include "platform/PlatformNet.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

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

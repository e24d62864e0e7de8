/*
 * Thin wrappers over POSIX socket calls that turn host-order addresses and ports into sockaddr_in
 * and back, retrying on EINTR. Transfers return byte counts or the two negative constants. Waits
 * go through pollFor, which keeps one fixed deadline. Arrival times combine a kernel calendar
 * stamp, peeked with recvmsg, and the monotonic clock.
 */
#include "platform/PlatformSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/PlatformClock.h"

namespace {

// Bounds the stack array of pollfd in platformWaitReadable; counts above it are refused rather
// than allocated.
constexpr std::size_t kMaxWatched = kPlatformMaxWatchedSockets;

sockaddr_in ipv4Address(uint32_t address, uint16_t port) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  out.sin_addr.s_addr = htonl(address);
  return out;
}

void splitAddress(const sockaddr_in& in, uint32_t& address, uint16_t& port) {
  address = ntohl(in.sin_addr.s_addr);
  port = ntohs(in.sin_port);
}

// Both are checked because POSIX lets them be distinct values.
bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Calls `poll` until it reports something, fails for another reason than a signal, or the
// time that was asked for has passed.
PlatformWait pollFor(pollfd* watched, std::size_t count, int milliseconds) {
  // A negative wait becomes 0, so poll returns at once; the deadline is fixed here so each retry
  // after a signal waits only what is left.
  const int64_t deadline = platformMonotonicMilliseconds() + std::max(milliseconds, 0);
  for (;;) {
    // For example, a 100 ms wait interrupted at 30 ms polls again for 70.
    const int64_t left = std::max<int64_t>(deadline - platformMonotonicMilliseconds(), 0);
    const int result = ::poll(watched, static_cast<nfds_t>(count), static_cast<int>(left));
    if (result > 0) return PlatformWait::kReady;
    if (result == 0) return PlatformWait::kTimedOut;
    if (errno != EINTR) return PlatformWait::kFailed;
  }
}

// A connect that a signal interrupted goes on in the background: wait for its outcome.
bool finishInterruptedConnect(int socket) {
  // POLLOUT fires once the connect has finished either way; -1 waits without limit, as the
  // blocking connect does.
  pollfd watched{socket, POLLOUT, 0};
  while (::poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
  // SO_ERROR holds the connect's own result; copying it into errno lets platformLastErrorText
  // describe the failure.
  errno = error;
  return error == 0;
}

bool setIntOption(int socket, int level, int name, int value) {
  return ::setsockopt(socket, level, name, &value, sizeof value) == 0;
}

}  // namespace

int platformOpenSocket(PlatformSocketKind kind, int protocol) {
  const int type = kind == PlatformSocketKind::kStream ? SOCK_STREAM : SOCK_DGRAM;
  // Close-on-exec is set in the same call, so there is no moment when an exec could inherit the
  // descriptor.
  return ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
}

bool platformCloseSocket(int socket) {
  // After an interrupted close the descriptor is gone on this system: never close it twice.
  return ::close(socket) == 0 || errno == EINTR;
}

bool platformShutdownSocket(int socket) { return ::shutdown(socket, SHUT_RDWR) == 0; }

bool platformConnect(int socket, uint32_t address, uint16_t port) {
  const sockaddr_in to = ipv4Address(address, port);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
  // Any other failure returns false with errno as connect left it.
  return errno == EINTR && finishInterruptedConnect(socket);
}

bool platformBind(int socket, uint32_t address, uint16_t port) {
  const sockaddr_in local = ipv4Address(address, port);
  return ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool platformListen(int socket, int backlog) { return ::listen(socket, backlog) == 0; }

bool platformSocketName(int socket, uint32_t& address, uint16_t& port) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size) != 0) return false;
  splitAddress(local, address, port);
  return true;
}

int platformAccept(int socket, uint32_t& peerAddress, uint16_t& peerPort) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  int accepted;
  do {
    // Reset on each try because accept4 rewrites size with the peer address length.
    size = sizeof peer;
    accepted = ::accept4(socket, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
  } while (accepted < 0 && errno == EINTR);
  // The peer fields are left untouched when accept fails.
  if (accepted >= 0) splitAddress(peer, peerAddress, peerPort);
  return accepted;
}

bool platformSetBroadcast(int socket) { return setIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1); }

bool platformSetSharedPort(int socket) { return setIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1); }

bool platformJoinMulticastGroup(int socket, uint32_t group, uint32_t interfaceAddress) {
  ip_mreq request{};
  request.imr_multiaddr.s_addr = htonl(group);
  request.imr_interface.s_addr = htonl(interfaceAddress);
  return ::setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

bool platformSetMulticastLoop(int socket) {
  // The option is passed as one byte, hence not through setIntOption.
  const unsigned char loop = 1;
  return ::setsockopt(socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) == 0;
}

int64_t platformSendSome(int socket, const void* bytes, std::size_t count) {
  for (;;) {
    // MSG_NOSIGNAL turns a send on a closed stream into an EPIPE failure instead of SIGPIPE;
    // MSG_DONTWAIT makes this one call non-blocking whatever the socket's mode.
    const ssize_t sent = ::send(socket, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) return sent;
    if (errno == EINTR) continue;
    return wouldBlock(errno) ? kPlatformWouldBlock : kPlatformFailed;
  }
}

int64_t platformReceiveSome(int socket, void* bytes, std::size_t count) {
  for (;;) {
    const ssize_t got = ::recv(socket, bytes, count, MSG_DONTWAIT);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    return wouldBlock(errno) ? kPlatformWouldBlock : kPlatformFailed;
  }
}

int64_t platformSendTo(int socket, const void* bytes, std::size_t count, uint32_t address,
                       uint16_t port) {
  const sockaddr_in to = ipv4Address(address, port);
  for (;;) {
    // Without MSG_DONTWAIT this send can wait for room on a blocking socket; only EINTR is
    // retried.
    const ssize_t sent = ::sendto(socket, bytes, count, MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent >= 0) return sent;
    if (errno != EINTR) return kPlatformFailed;
  }
}

int64_t platformReceiveFrom(int socket, void* bytes, std::size_t count, uint32_t& address,
                            uint16_t& port) {
  for (;;) {
    // Reset on each pass so a retry starts from a zeroed address and the full length.
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t got =
        ::recvfrom(socket, bytes, count, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size);
    if (got >= 0) {
      splitAddress(from, address, port);
      return got;
    }
    if (errno == EINTR) continue;
    return wouldBlock(errno) ? kPlatformWouldBlock : kPlatformFailed;
  }
}

bool platformStampArrivals(int socket) {
  return setIntOption(socket, SOL_SOCKET, SO_TIMESTAMPNS, 1);
}

// The system stamps a datagram by the calendar clock; its age by that clock, taken from the
// monotonic clock's now, gives its arrival on the clock of deadlines. A step of the calendar clock
// while it waited misplaces only the datagrams that were waiting then.
bool platformNextArrival(int socket, int64_t& arrived) {
  char byte = 0;
  iovec room{&byte, 1};
  // Room for exactly one SCM_TIMESTAMPNS control message, aligned for cmsghdr so CMSG_FIRSTHDR can
  // read it.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr peek{};
  peek.msg_iov = &room;
  peek.msg_iovlen = 1;
  peek.msg_control = control;
  peek.msg_controllen = sizeof control;
  // MSG_PEEK leaves the datagram queued, and a one-byte buffer suffices because only the control
  // data is wanted; with nothing waiting, EAGAIN returns false.
  while (::recvmsg(socket, &peek, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC) < 0) {
    if (errno != EINTR) return false;
  }
  // Now is read right after the peek, so the age measured next refers to the same moment.
  const int64_t now = platformMonotonicNanoseconds();
  int64_t age = 0;
  for (cmsghdr* part = CMSG_FIRSTHDR(&peek); part != nullptr; part = CMSG_NXTHDR(&peek, part)) {
    if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_TIMESTAMPNS) continue;
    timespec stamp{};
    std::memcpy(&stamp, CMSG_DATA(part), sizeof stamp);
    const int64_t stamped = static_cast<int64_t>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
    // A calendar step backwards makes the difference negative; clamping it to 0 makes that
    // datagram count as arriving now.
    age = std::max<int64_t>(platformCalendarNanoseconds() - stamped, 0);
  }
  // No stamp leaves age at 0, so arrived is now. For example, now 5,000,000,000 ns with an age of
  // 2,000,000 ns gives (5,000,000,000 − 2,000,000) / 1,000,000 = 4998 ms.
  arrived = (now - age) / 1000000;
  return true;
}

PlatformWait platformWaitSocket(int socket, int milliseconds, bool forReading) {
  pollfd watched{socket, static_cast<short>(forReading ? POLLIN : POLLOUT), 0};
  const PlatformWait result = pollFor(&watched, 1, milliseconds);
  // A descriptor that is not open is no socket to wait on.
  if (result == PlatformWait::kReady && (watched.revents & POLLNVAL) != 0) {
    errno = EBADF;
    return PlatformWait::kFailed;
  }
  return result;
}

PlatformWait platformWaitReadable(const int* sockets, bool* ready, std::size_t count,
                                  int milliseconds) {
  if (count > kMaxWatched) {
    errno = EINVAL;
    return PlatformWait::kFailed;
  }
  pollfd watched[kMaxWatched];
  // poll skips negative descriptors and leaves their revents at 0.
  for (std::size_t i = 0; i < count; ++i) watched[i] = pollfd{sockets[i], POLLIN, 0};
  const PlatformWait result = pollFor(watched, count, milliseconds);
  for (std::size_t i = 0; i < count; ++i) {
    // A socket counts as ready only on kReady and with some event other than POLLNVAL; POLLERR or
    // POLLHUP alone still mark it ready.
    ready[i] = result == PlatformWait::kReady && sockets[i] >= 0 && watched[i].revents != 0 &&
               (watched[i].revents & POLLNVAL) == 0;
  }
  return result;
}

std::string platformLastErrorText() {
  char text[256];
  // The GNU form: the text may live in `text` or be a static string of the library.
  return ::strerror_r(errno, text, sizeof text);
}

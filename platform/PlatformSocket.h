// IPv4 sockets as the network layer uses them: stream and datagram sockets, listening and
// accepting, sends and receives that never block the caller beyond a wait it asked for, and
// waits on one or many sockets with millisecond time-outs. POSIX calls: every socket is made
// close-on-exec, sends never raise SIGPIPE, calls interrupted by a signal are retried, and waits
// use poll, so descriptors of any number work. Addresses and ports are in host byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class PlatformSocketKind { kStream, kDatagram };

// What a wait ended with.
enum class PlatformWait { kReady, kTimedOut, kFailed };

// Results of the non-blocking transfers below that are not byte counts.
inline constexpr int64_t kPlatformWouldBlock = -2;
inline constexpr int64_t kPlatformFailed = -1;

// A new IPv4 socket of the kind with the protocol number, or -1.
int platformOpenSocket(PlatformSocketKind kind, int protocol);
// False when the system refuses, -1 included.
bool platformCloseSocket(int socket);
// Both directions.
bool platformShutdownSocket(int socket);

// A blocking connect, not bounded by any time-out; a signal does not cut it short.
bool platformConnect(int socket, uint32_t address, uint16_t port);
bool platformBind(int socket, uint32_t address, uint16_t port);
bool platformListen(int socket, int backlog);
// The address and port the socket is bound to.
bool platformSocketName(int socket, uint32_t& address, uint16_t& port);
// The next waiting stream and its peer, or -1.
int platformAccept(int socket, uint32_t& peerAddress, uint16_t& peerPort);

// Socket options. Each returns whether the system took it.
bool platformSetBroadcast(int socket);
// Lets other sockets that do the same bind the socket's port (SO_REUSEADDR); before the bind.
bool platformSetSharedPort(int socket);
bool platformJoinMulticastGroup(int socket, uint32_t group, uint32_t interfaceAddress);
bool platformSetMulticastLoop(int socket);

// Without waiting: the bytes taken (at least 1), kPlatformWouldBlock when the socket has no
// room now, kPlatformFailed on an error.
int64_t platformSendSome(int socket, const void* bytes, std::size_t count);
// Without waiting: the bytes read (at least 1), 0 when the peer has closed its side,
// kPlatformWouldBlock when nothing is there now, kPlatformFailed on an error.
int64_t platformReceiveSome(int socket, void* bytes, std::size_t count);
// One datagram: its whole length, or kPlatformFailed.
int64_t platformSendTo(int socket, const void* bytes, std::size_t count, uint32_t address,
                       uint16_t port);
// Without waiting: one datagram, cut to `count` bytes, and its sender; or kPlatformWouldBlock or
// kPlatformFailed.
int64_t platformReceiveFrom(int socket, void* bytes, std::size_t count, uint32_t& address,
                            uint16_t& port);

// Makes the system stamp every datagram the socket receives with the time it arrived, which
// platformNextArrival reads.
bool platformStampArrivals(int socket);
// Without waiting: true when a datagram waits in the socket, with the time it arrived in
// `arrived`, in the milliseconds of platformMonotonicMilliseconds: the system's stamp when the
// socket stamps arrivals, else now (a stamp the calendar clock has since passed by a step back
// counts as now too). The datagram stays in the socket for the next receive.
bool platformNextArrival(int socket, int64_t& arrived);

// Waits until the socket is readable (or writable), at most `milliseconds` (0: a poll; below
// 0 counts as 0). A signal does not shorten or lengthen the wait.
PlatformWait platformWaitSocket(int socket, int milliseconds, bool forReading);
// Waits until any of the sockets is readable, at most `milliseconds`. Negative sockets are not
// watched. On kReady, `ready[i]` tells whether sockets[i] is readable. At most
// kPlatformMaxWatchedSockets sockets; more fail the wait.
inline constexpr std::size_t kPlatformMaxWatchedSockets = 256;
PlatformWait platformWaitReadable(const int* sockets, bool* ready, std::size_t count,
                                  int milliseconds);

// The system's text for the error of the last failed call on this thread.
std::string platformLastErrorText();

// Plain sockets on 127.0.0.1 for tests that play the other side of a connection byte by byte:
// a listener on a port the system chooses, raw stream and datagram peers, and the exchange of
// one envelope over a TnConnection. Every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "core/TnErr.h"
#include "core/TnMessage.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"

inline constexpr const char* kLoopbackHost = "127.0.0.1";

// An owned descriptor with bounded reads and whole writes.
class RawSocket {
 public:
  RawSocket() = default;
  explicit RawSocket(int fd) : fd_(fd) {}
  RawSocket(RawSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  RawSocket& operator=(RawSocket&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;
  ~RawSocket() { close(); }

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over (to a TnConnection that adopts it).
  int release() { return std::exchange(fd_, -1); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Ends our sending side; the peer reads the end of the stream.
  void closeWrite() { ::shutdown(fd_, SHUT_WR); }

  bool sendAll(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t now = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (now <= 0) return false;
      sent += static_cast<size_t>(now);
    }
    return true;
  }

  // Bytes until the peer closes, `limit` bytes have come, or `ms` pass.
  std::string receiveUntilClosed(int ms, size_t limit = 1 << 20) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out.size() < limit) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd watched{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) break;
      char chunk[4096];
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      out.append(chunk, static_cast<size_t>(got));
    }
    return out;
  }

  // True when the peer has closed its side (or the connection failed) within `ms`.
  bool peerClosedWithin(int ms) {
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, ms) <= 0) return false;
    char byte;
    return ::recv(fd_, &byte, 1, MSG_PEEK) <= 0;
  }

 private:
  int fd_ = -1;
};

inline sockaddr_in loopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

inline int boundPort(int fd) {
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  return ntohs(bound.sin_port);
}

// A stream listener on 127.0.0.1 and a port the system chose.
class LoopbackListener {
 public:
  LoopbackListener() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in address = loopbackAddress(0);
    ::bind(socket_.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(socket_.fd(), 64);
    port_ = boundPort(socket_.fd());
  }
  int port() const { return port_; }
  // The next connection, or an invalid socket after `ms`.
  RawSocket accept(int ms = 2000) {
    pollfd watched{socket_.fd(), POLLIN, 0};
    if (::poll(&watched, 1, ms) <= 0) return RawSocket();
    return RawSocket(::accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC));
  }

 private:
  RawSocket socket_;
  int port_ = 0;
};

// A raw stream connected to 127.0.0.1:port, invalid when the connect fails.
inline RawSocket connectLoopback(int port) {
  RawSocket made(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address = loopbackAddress(port);
  if (::connect(made.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    made.close();
  }
  return made;
}

// A datagram socket bound to 127.0.0.1 and a port the system chose.
class LoopbackDatagram {
 public:
  LoopbackDatagram() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in address = loopbackAddress(0);
    ::bind(socket_.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    port_ = boundPort(socket_.fd());
  }
  int port() const { return port_; }
  bool sendTo(int port, const std::string& bytes) {
    const sockaddr_in to = loopbackAddress(port);
    return ::sendto(socket_.fd(), bytes.data(), bytes.size(), 0,
                    reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(bytes.size());
  }
  // One datagram and its sender's port, or an empty text after `ms`.
  std::string receive(int ms, int* fromPort = nullptr) {
    pollfd watched{socket_.fd(), POLLIN, 0};
    if (::poll(&watched, 1, ms) <= 0) return std::string();
    char buffer[65536];
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t got = ::recvfrom(socket_.fd(), buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr*>(&from), &size);
    if (got < 0) return std::string();
    if (fromPort != nullptr) *fromPort = ntohs(from.sin_port);
    return std::string(buffer, static_cast<size_t>(got));
  }

 private:
  RawSocket socket_;
  int port_ = 0;
};

// The envelope's binary form.
inline std::string encodedMessage(const TnMessage& message) {
  return encodeBinary(message, [](const char* bytes, int64_t length) {
    return std::string(bytes, static_cast<size_t>(length));
  });
}

// One request and its answer over a connection of the transport to 127.0.0.1:port. False, with
// the connection's error in `err`, when the connect, the send or the receive fails.
inline bool exchangeEnvelope(int port, const TnMessage& request, TnMessage& reply,
                             TnErr* err = nullptr, int transport = TN_TRANSPORT_TCP,
                             int timeoutMs = 2000) {
  TnConnection connection(kLoopbackHost, port, transport);
  connection.setTimeout(timeoutMs);
  const std::string bytes = encodedMessage(request);
  bool ok = (transport == TN_TRANSPORT_UDP || connection.isOpen()) &&
            connection.send(bytes.data(), static_cast<int64_t>(bytes.size())) > 0;
  if (ok) {
    const TnByteBlock answer = connection.receive();
    ok = answer.isPresent();
    if (ok) decodeBinary(reply, answer.data(), answer.size());
  }
  if (err != nullptr) *err = connection.error();
  return ok;
}

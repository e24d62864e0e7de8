// Helpers of the targets that read the wire: a connected pair of local sockets (the input is
// written into one end whole, the library reads the other end through a real connection) and
// the comparison of two received blocks.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/TnByteBlock.h"

// Both absent, or both present with the same bytes.
inline bool sameBytes(const TnByteBlock& a, const TnByteBlock& b) {
  return a.isPresent() == b.isPresent() && a.size() == b.size() &&
         (a.size() == 0 || std::memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0);
}

class FuzzSocketPair {
 public:
  // `type` is SOCK_STREAM or SOCK_DGRAM.
  explicit FuzzSocketPair(int type) {
    ok_ = ::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, fds_) == 0;
  }
  ~FuzzSocketPair() {
    if (ok_) {
      if (fds_[0] >= 0) ::close(fds_[0]);
      ::close(fds_[1]);
    }
  }
  FuzzSocketPair(const FuzzSocketPair&) = delete;
  FuzzSocketPair& operator=(const FuzzSocketPair&) = delete;

  bool ok() const { return ok_; }
  int reader() const { return fds_[0]; }
  // Gives the reading end to an owner that closes it.
  int releaseReader() {
    const int fd = fds_[0];
    fds_[0] = -1;
    return fd;
  }
  // The whole input, then the end of the stream.
  bool writeStream(const uint8_t* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
      const ssize_t now = ::send(fds_[1], data + sent, size - sent, MSG_NOSIGNAL);
      if (now <= 0) return false;
      sent += static_cast<size_t>(now);
    }
    return ::shutdown(fds_[1], SHUT_WR) == 0;
  }
  // The whole input as one datagram, an empty one included.
  bool writeDatagram(const uint8_t* data, size_t size) {
    return ::send(fds_[1], data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  }

 private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

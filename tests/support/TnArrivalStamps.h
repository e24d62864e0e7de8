// The system stamps a datagram as it arrives only once some socket has asked for stamps and a
// moment has passed; until then it stamps a datagram when it is read, which makes it look late.
// Tests that judge datagrams by when they arrived first call holdArrivalStamps: a socket that asks
// for stamps stays open for the rest of the process, and the call returns once a datagram sent to
// it shows the time it was sent rather than the time it was read.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/PlatformClock.h"
#include "platform/PlatformSocket.h"
#include "support/TnLoopback.h"

// True once datagrams are stamped as they arrive; false if they still were not after 10 s.
inline bool holdArrivalStamps() {
  static const bool held = [] {
    static RawSocket stamped(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = loopbackAddress(0);
    ::bind(stamped.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (!platformStampArrivals(stamped.fd())) return false;
    LoopbackDatagram sender;
    char byte = 0;
    uint32_t from = 0;
    uint16_t fromPort = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      const int64_t sent = platformMonotonicMilliseconds();
      sender.sendTo(boundPort(stamped.fd()), "x");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int64_t arrived = 0;
      const bool waiting = platformNextArrival(stamped.fd(), arrived);
      while (platformReceiveFrom(stamped.fd(), &byte, 1, from, fromPort) >= 0) {
      }
      if (waiting && arrived < sent + 5) return true;
    }
    return false;
  }();
  return held;
}

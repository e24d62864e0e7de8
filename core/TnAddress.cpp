/*
 * Holds an IPv4 address as a signed 32-bit number plus an unset flag. It reads the address
 * leniently from dotted text, checks such text strictly in a separate function, writes it in
 * decimal or hexadecimal dotted form, and resolves host names through the platform layer.
 * startWinsock runs its start-up once per process under a once_flag and publishes the protocol
 * numbers and the started flag through atomics, so any thread may read them.
 */
#include "core/TnAddress.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "core/TnLogger.h"
#include "platform/PlatformNet.h"

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Index 0 is the most significant byte: for 0x0A0000C8, index 0 gives 10 and index 3 gives 200.
uint32_t byteAt(uint32_t value, int index) { return (value >> (24 - 8 * index)) & 0xFFu; }

// Reads one run of decimal digits at `position` within `end`, worth at most 255. Leading zeros
// are allowed; the run may be as long as it likes without its value overflowing.
bool readDottedPart(const char* text, int32_t end, int32_t& position) {
  const int32_t start = position;
  uint32_t value = 0;
  for (; position < end && isDecimalDigit(text[position]); ++position) {
    value = value * 10 + static_cast<uint32_t>(text[position] - '0');
    // The check after each digit keeps the value at most 2559, so a long run fails at its first
    // excess digit instead of wrapping.
    if (value > 255) return false;
  }
  // An empty run, as in "1..2.3.4" or after a trailing point, fails.
  return position > start;
}

// The standard IP protocol numbers of UDP and TCP.
constexpr int kDefaultUdpProtocol = 17;
constexpr int kDefaultTcpProtocol = 6;

std::once_flag startOnce;
std::atomic<bool> started{false};
std::atomic<int> udpProtocol{kDefaultUdpProtocol};
std::atomic<int> tcpProtocol{kDefaultTcpProtocol};

}  // namespace

TnAddress::TnAddress(uint32_t value) : value_(static_cast<int32_t>(value)), unset_(false) {}

// Text that setFromText leaves alone keeps the defaults: value 0, unset.
TnAddress::TnAddress(const TnString& text) { setFromText(text); }

void TnAddress::clear() {
  value_ = 0;
  unset_ = true;
}

void TnAddress::setFromText(const TnString& text) {
  uint32_t parts[4] = {0, 0, 0, 0};
  int stored = 0;
  uint32_t current = 0;
  const char* bytes = text.cStr();
  for (int32_t i = 0; i < text.length(); ++i) {
    if (isDecimalDigit(bytes[i])) {
      // Taking the remainder at each digit gives the whole number modulo 256: "300" goes 3, 30,
      // 44.
      current = (current * 10 + static_cast<uint32_t>(bytes[i] - '0')) % 256;
      continue;
    }
    if (stored == 4) return;
    parts[stored++] = current;
    current = 0;
  }
  if (stored == 4) return;
  parts[stored] = current;
  value_ = static_cast<int32_t>(parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3]);
  unset_ = false;
}

TnString TnAddress::text() const {
  TnString text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text.appendChar('.');
    text.appendInt(static_cast<int>(byteAt(value(), i)));
  }
  return text;
}

TnString TnAddress::hexText() const {
  TnString text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text.appendChar('.');
    text.appendHexByte(static_cast<uint8_t>(byteAt(value(), i)));
  }
  return text;
}

std::ostream& operator<<(std::ostream& out, const TnAddress& address) {
  return out << address.text();
}

TnLogger& operator<<(TnLogger& log, const TnAddress& address) { return log << address.text(); }

bool isValidDottedAddress(const TnString& text) {
  const char* bytes = text.cStr();
  const int32_t end = text.length();
  int32_t position = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (position >= end || bytes[position] != '.') return false;
      ++position;
    }
    if (!readDottedPart(bytes, end, position)) return false;
  }
  // Anything after the fourth run, such as a trailing point or blank, fails.
  return position == end;
}

TnAddress resolveHostAddress(const TnString& hostName) {
  // A name with a NUL byte inside would be resolved as its first part only.
  if (std::strlen(hostName.cStr()) != static_cast<size_t>(hostName.length())) return {};
  uint32_t value = 0;
  if (!platformResolveIpv4(hostName.cStr(), value)) return {};
  return TnAddress(value);
}

void startWinsock() {
  std::call_once(startOnce, [] {
    udpProtocol = platformProtocolNumber("udp", kDefaultUdpProtocol);
    tcpProtocol = platformProtocolNumber("tcp", kDefaultTcpProtocol);
    // started is stored last, so a thread that sees it true through winsockStarted also sees both
    // protocol numbers.
    started = true;
  });
}

bool winsockStarted() { return started; }

int udpProtocolNumber() { return udpProtocol; }

int tcpProtocolNumber() { return tcpProtocol; }

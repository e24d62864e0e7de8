// An IPv4 address with a flag that says whether one has been given, as work items, jobs, hosts
// and connections hold them; plus the dotted-text validator, host resolution and the
// once-per-process network start-up. Both forms carry only the number; the flag stays local.
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnLogger;

class TnAddress : public TnRecord<TnAddress> {
 public:
  static constexpr int kTypeCode = 13;
  static constexpr const char* kTypeName = "address";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnAddress::value_)}; }

  TnAddress() = default;
  // The first byte of the dotted text is the most significant byte of `value`.
  explicit TnAddress(uint32_t value);
  explicit TnAddress(const TnString& text);

  uint32_t value() const { return static_cast<uint32_t>(value_); }
  bool isUnset() const { return unset_; }
  void clear();

  // Every byte that is not a decimal digit ends a part and each part keeps its value modulo
  // 256, so 1-2-3-4 reads as 1.2.3.4 and 300 as 44. A separator after the fourth part, or a
  // fifth part, leaves the address unchanged; missing parts read as 0 (1.2 gives 1.2.0.0).
  // Callers that must refuse other text check it with isValidDottedAddress first.
  void setFromText(const TnString& text);

  // 10.0.0.5, most significant byte first, from the value alone: 0.0.0.0 for a new or cleared
  // address, and the value read for an address read from a form while it still reports unset.
  TnString text() const;
  // 0A.00.00.C8: the same bytes in upper-case hexadecimal.
  TnString hexText() const;

 private:
  // Signed, because both forms carry the number as a signed int.
  int32_t value_ = 0;
  bool unset_ = true;
};

// Both write `text`.
std::ostream& operator<<(std::ostream& out, const TnAddress& address);
TnLogger& operator<<(TnLogger& log, const TnAddress& address);

// Four runs of decimal digits, each worth at most 255, joined by single points and nothing else.
bool isValidDottedAddress(const TnString& text);

// The first IPv4 address the system resolver gives for the host, set; unset when it gives none.
TnAddress resolveHostAddress(const TnString& hostName);

// Readies the socket layer once per process and looks up the protocol numbers that connections
// open their sockets with. Later calls return at once.
void startWinsock();
bool winsockStarted();
// 17 and 6 until the start-up finds the protocol database's own numbers.
int udpProtocolNumber();
int tcpProtocolNumber();

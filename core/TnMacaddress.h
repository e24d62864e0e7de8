// A MAC address kept as normalised text: groups of two upper-case hexadecimal digits joined by
// ":", or empty for none. Every message carries its sender's. An empty address prints as the
// process-wide default text.
#pragma once

#include <ostream>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnLogger;

class TnMacaddress : public TnRecord<TnMacaddress> {
 public:
  static constexpr int kTypeCode = 155;
  static constexpr const char* kTypeName = "macaddress";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnMacaddress::value_)}; }

  TnMacaddress() = default;
  explicit TnMacaddress(const TnString& text);

  // As stored: normalised when set from text, as received when read from a form.
  const TnString& value() const { return value_; }
  // The value, or "00:00:00:00:00:00" when there is none.
  const TnString& text() const;
  // True when empty or every group reads as 0; works on received, unnormalised values too.
  bool isZero() const;

  // Each ":"-separated group becomes the two upper-case hexadecimal digits of its first two
  // characters (a non-digit counts as 0, an empty group is 0); the number of groups is kept.
  // An address whose groups are all 0 is stored empty: 0:a:95:9d:68:16 gives
  // 00:0A:95:9D:68:16, abc:1 gives AB:01, 00:00:00:00:00:00 gives the empty value.
  void setFromText(const TnString& text);

 private:
  TnString value_;
};

// Both write `text`.
std::ostream& operator<<(std::ostream& out, const TnMacaddress& address);
TnLogger& operator<<(TnLogger& log, const TnMacaddress& address);

// Six ":"-separated groups of one or more hexadecimal digits (either case), each worth at most
// 255, and nothing after the sixth.
bool isValidMacText(const TnString& text);

// "00:00:00:00:00:00", what an empty MAC address prints as.
const TnString& defaultMacText();

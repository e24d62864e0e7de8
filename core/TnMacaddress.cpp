/*
 * Turns free-form MAC text into the stored normalised form, and checks text against the strict
 * six-group format. Each operation walks the text with TnMacGroups, which yields every
 * ":"-separated group in turn, empty ones included: "a::b" gives "a", "", "b", and "a:" gives "a"
 * and "". setFromText keeps any number of groups, so a caller that needs exactly six must call
 * isValidMacText first.
 */
#include "core/TnMacaddress.h"

#include <algorithm>
#include <cstring>

#include "core/TnLogger.h"
#include "platform/PlatformLasting.h"

namespace {

// Walks the ":"-separated groups of a text, the empty ones included; an empty text has none.
class TnMacGroups {
 public:
  explicit TnMacGroups(const TnString& text)
      : next_(text.cStr()), end_(text.cStr() + text.length()), done_(text.length() == 0) {}

  // The next group as [start, start + length); false when there is none left.
  bool next(const char*& start, int32_t& length) {
    if (done_) return false;
    start = next_;
    const void* colon = std::memchr(next_, ':', static_cast<size_t>(end_ - next_));
    const char* stop = colon != nullptr ? static_cast<const char*>(colon) : end_;
    length = static_cast<int32_t>(stop - start);
    // After the last group done_ is set. A trailing ":" still yields one more, empty group that
    // starts at end_.
    done_ = colon == nullptr;
    next_ = done_ ? end_ : stop + 1;
    return true;
  }

 private:
  const char* next_;
  const char* end_;
  bool done_;
};

// The value of a group's first two characters as hexadecimal digits.
uint8_t groupByte(const char* start, int32_t length) {
  return TnString(start, std::min(length, int32_t{2})).hexByte();
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One or more hexadecimal digits worth at most 255, however many leading zeros.
bool isValidMacGroup(const char* start, int32_t length) {
  if (length == 0) return false;
  // The running value is checked after every digit, so it never grows past 4095 and leading zeros
  // cost nothing: "00ff" passes, while "100" fails at its third digit, where the value reaches
  // 256.
  uint32_t value = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (!isHexDigit(start[i])) return false;
    value = value * 16 + TnString(start + i, 1).hexByte();
    if (value > 255) return false;
  }
  return true;
}

}  // namespace

TnMacaddress::TnMacaddress(const TnString& text) { setFromText(text); }

const TnString& TnMacaddress::text() const {
  return value_.length() == 0 ? defaultMacText() : value_;
}

bool TnMacaddress::isZero() const {
  TnMacGroups groups(value_);
  const char* start = nullptr;
  int32_t length = 0;
  while (groups.next(start, length)) {
    if (groupByte(start, length) != 0) return false;
  }
  // An empty value has no groups, so it counts as zero.
  return true;
}

void TnMacaddress::setFromText(const TnString& text) {
  TnString normalised;
  bool allZero = true;
  TnMacGroups groups(text);
  const char* start = nullptr;
  int32_t length = 0;
  while (groups.next(start, length)) {
    const uint8_t byte = groupByte(start, length);
    // The ":" goes before every group but the first, because only the first finds normalised still
    // empty.
    if (normalised.length() > 0) normalised.appendChar(':');
    normalised.appendHexByte(byte);
    allZero = allZero && byte == 0;
  }
  // allZero starts as true, so empty text also stores the empty value.
  value_ = allZero ? TnString() : normalised;
}

std::ostream& operator<<(std::ostream& out, const TnMacaddress& address) {
  return out << address.text();
}

TnLogger& operator<<(TnLogger& log, const TnMacaddress& address) { return log << address.text(); }

bool isValidMacText(const TnString& text) {
  TnMacGroups groups(text);
  const char* start = nullptr;
  int32_t length = 0;
  int count = 0;
  while (groups.next(start, length)) {
    // Counting before validating rejects a seventh group at once. Empty text has no groups and
    // fails the final count, and so does "a:b:c:d:e:f:", whose trailing empty group is a seventh.
    if (++count > 6 || !isValidMacGroup(start, length)) return false;
  }
  return count == 6;
}

const TnString& defaultMacText() {
  static PlatformLasting<const TnString> text("00:00:00:00:00:00");
  return text.get();
}

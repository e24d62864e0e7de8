/*
 * Converts between farm seconds and system seconds, and between a value and the texts people read.
 * Every setter funnels through setUnixTime or saturated, which clamp 64-bit results into the
 * 32-bit value. The texts break the value down with localtime_r. setFromText reverses text() by
 * splitting it with tokenizeDateText, filling a std::tm by token position and handing that to
 * mktime.
 */
#include "model/job/TnTime.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>

#include "core/TnLogger.h"
#include "core/TnStringList.h"
#include "model/job/TnSupervisorClock.h"

namespace {

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by tm_wday, where 0 is Sunday; "Tues" and "Thurs" are longer than three letters.
constexpr std::array<const char*, 7> kWeekdays{"Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};

// Clamps to the int32 range; for example, 3000000000 becomes 2147483647.
int32_t saturated(int64_t seconds) {
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t systemClock() { return static_cast<int64_t>(std::time(nullptr)); }

// The value broken down in the local time zone; false when the system cannot.
bool localBreakdown(const TnTime& time, std::tm& local) {
  const auto seconds = static_cast<std::time_t>(time.unixTime());
  // localtime_r fills the caller's std::tm rather than a shared static one, so concurrent calls do
  // not overwrite each other.
  return localtime_r(&seconds, &local) != nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int monthIndex(const TnString& word) {
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (word == TnString(kMonths[i])) return static_cast<int>(i);
  }
  return 0;
}

int tokenInt(const TnStringList& tokens, int position) { return tokens.at(position)->toInt(); }

}  // namespace

TnTime::TnTime(int64_t seconds, bool isUnixTime) {
  if (isUnixTime) {
    setUnixTime(seconds);
  } else {
    value_ = saturated(seconds);
  }
}

// The clamp to half the int64 range keeps the epoch subtraction from overflowing. For example,
// TN_TIME_EPOCH + 60 gives 60, and 0 gives -946702800.
TnTime& TnTime::setUnixTime(int64_t seconds) {
  // Subtracting a positive constant from a value already kept within 32 bits cannot overflow.
  value_ = saturated(std::clamp<int64_t>(seconds, std::numeric_limits<int64_t>::min() / 2,
                                         std::numeric_limits<int64_t>::max() / 2) -
                     TN_TIME_EPOCH);
  return *this;
}

TnTime& TnTime::setLocalNow() { return setUnixTime(systemClock()); }

// The offset is added in system seconds before conversion; the first call may read the clock cache
// file.
TnTime& TnTime::setNow() { return setUnixTime(systemClock() + loadSupervisorClockOffset()); }

TnString TnTime::text() const {
  // Checked before any breakdown, so 0 prints "None" in every time zone.
  if (value_ == 0) return TnString("None");
  std::tm local{};
  if (!localBreakdown(*this, local)) return TnString();
  TnString text(kMonths[static_cast<std::size_t>(local.tm_mon)]);
  text.appendChar(' ');
  text.appendInt(local.tm_mday);
  text.append(", ");
  text.appendInt(local.tm_year + 1900);
  text.appendChar(' ');
  // The hour is not padded, but minutes and seconds are; setFromText reads these back as tokens 4,
  // 6 and 8.
  text.appendInt(local.tm_hour);
  text.appendChar(':');
  text.appendZeroPadded(local.tm_min, 2);
  text.appendChar(':');
  text.appendZeroPadded(local.tm_sec, 2);
  return text;
}

TnString TnTime::weekdayName() const {
  std::tm local{};
  if (!localBreakdown(*this, local)) return TnString();
  return TnString(kWeekdays[static_cast<std::size_t>(local.tm_wday)]);
}

int TnTime::hour() const {
  std::tm local{};
  return localBreakdown(*this, local) ? local.tm_hour : 0;
}

TnString TnTime::durationText() const {
  TnString text;
  // Worked: 150 gives 2 and 30 / 6 = 5, so "2.5 m"; 9000 gives 2 and 1800 / 360 = 5, so "2.5 h". A
  // negative value falls into this first branch, as in "-5 s".
  if (value_ < 120) {
    text.appendInt(value_);
    text.append(" s");
  } else if (value_ < 7200) {
    text.appendInt(value_ / 60);
    text.appendChar('.');
    text.appendInt(value_ % 60 / 6);
    text.append(" m");
  } else {
    text.appendInt(value_ / 3600);
    text.appendChar('.');
    text.appendInt(value_ % 3600 / 360);
    text.append(" h");
  }
  return text;
}

void TnTime::setFromText(const TnString& text) {
  TnStringList tokens;
  tokenizeDateText(text, tokens);
  // "Jan 5, 2008 9:04:05" tokenizes to Jan, 5, ",", 2008, 9, ":", 04, ":", 05; without a year
  // token at index 3 there is nothing to convert.
  if (tokens.count() <= 3) return;
  if (*tokens.at(2) != TnString(",")) return;
  // Subtracted in 64 bits so that a year near the int minimum cannot overflow before the check
  // below.
  const int64_t year = int64_t{tokenInt(tokens, 3)} - 1900;
  if (year < std::numeric_limits<int>::min()) return;
  std::tm local{};
  local.tm_mon = monthIndex(*tokens.at(0));
  local.tm_mday = tokenInt(tokens, 1);
  local.tm_year = static_cast<int>(year);
  if (tokens.count() > 4) local.tm_hour = tokenInt(tokens, 4);
  if (tokens.count() > 6) local.tm_min = tokenInt(tokens, 6);
  if (tokens.count() > 8) local.tm_sec = tokenInt(tokens, 8);
  // The date decides whether daylight saving applies, so that a summer text reads back as the
  // time it was written from.
  local.tm_isdst = -1;
  // mktime sets the weekday only when it succeeds; -1 is also a valid time.
  local.tm_wday = -1;
  // mktime normalizes out-of-range fields, so day 32 of January reads as February 1.
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1) && local.tm_wday == -1) return;
  setUnixTime(static_cast<int64_t>(seconds));
}

void tokenizeDateText(const TnString& text, TnStringList& out) {
  TnString token;
  const auto finish = [&out, &token] {
    if (token.length() > 0) out.append(new TnString(token));
    token.clear();
  };
  const char* bytes = text.cStr();
  for (int32_t i = 0; i < text.length(); ++i) {
    const char c = bytes[i];
    if (c == ',' || c == ':') {
      finish();
      // Separators become one-byte tokens of their own, so a date's pieces land at the fixed
      // positions that setFromText indexes.
      out.append(new TnString(&bytes[i], 1));
    } else if (isBlank(c)) {
      finish();
    } else {
      token.appendChar(c);
    }
  }
  finish();
}

std::ostream& operator<<(std::ostream& out, const TnTime& time) { return out << time.text(); }

TnLogger& operator<<(TnLogger& log, const TnTime& time) { return log << time.text(); }

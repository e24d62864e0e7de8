// A point in time on the farm: whole seconds since the farm's epoch, 2000-01-01 05:00:00 UTC,
// with 0 for "no time". "Now" is the local clock corrected by the supervisor's clock offset
// (model/job/TnSupervisorClock.h). Times reach people as a local date text, a weekday name and
// an hour; a value that holds a span of seconds reads as a duration text.
//
// Arithmetic on seconds is done in 64 bits; a result outside the 32-bit value saturates at its
// nearest end.
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnLogger;
class TnStringList;

// Seconds from 1970-01-01 00:00:00 UTC to the farm's epoch.
inline constexpr int64_t TN_TIME_EPOCH = 946702800;

class TnTime : public TnRecord<TnTime> {
 public:
  static constexpr int kTypeCode = 33;
  static constexpr const char* kTypeName = "time";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnTime::value_)}; }

  TnTime() = default;
  explicit TnTime(int32_t value) : value_(value) {}
  // System seconds when `isUnixTime`, else the value itself.
  TnTime(int64_t seconds, bool isUnixTime);

  int32_t value() const { return value_; }
  TnTime& setValue(int32_t value) {
    value_ = value;
    return *this;
  }
  int64_t unixTime() const { return value_ + TN_TIME_EPOCH; }
  TnTime& setUnixTime(int64_t seconds);
  // The system clock, uncorrected.
  TnTime& setLocalNow();
  // The system clock plus the supervisor's offset, loaded from the cache file on first use.
  TnTime& setNow();

  // "Jan 5, 2008 9:04:05" in the local time zone; "None" for 0; empty when the value cannot be
  // broken down.
  TnString text() const;
  // "Sun", "Mon", "Tues", "Wed", "Thurs", "Fri" or "Sat", locally; empty when the value cannot be
  // broken down.
  TnString weekdayName() const;
  // The local hour, 0 to 23; 0 when the value cannot be broken down.
  int hour() const;
  // The value as a span: "45 s" below 120, "2.5 m" (minutes and tenths) below 7200, else
  // "2.5 h" (hours and tenths), every division truncating.
  TnString durationText() const;

  // Reads a date text of the form that `text` writes, as local time with daylight saving
  // decided by the date. The hour, minutes and seconds may be missing; an unknown month word
  // reads as January. A text of three tokens or fewer, one without the comma after the day, or
  // a date the system cannot convert changes nothing.
  void setFromText(const TnString& text);

 private:
  int32_t value_ = 0;
};

// The tokens of a date text: ',' and ':' each stand alone, blanks separate, every other byte
// belongs to a token. Appended to `out`.
void tokenizeDateText(const TnString& text, TnStringList& out);

// Both write `text`.
std::ostream& operator<<(std::ostream& out, const TnTime& time);
TnLogger& operator<<(TnLogger& log, const TnTime& time);

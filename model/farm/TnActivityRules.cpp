#include "model/farm/TnActivityRules.h"

#include <algorithm>
#include <limits>

#include "core/TnStringHash.h"

namespace {

constexpr int32_t kSecondsPerMinute = 60;

// A threshold in seconds from a number of minutes: 0 or less gives one minute, and a number
// too large for the seconds gives the largest threshold.
int32_t minutesToSeconds(int32_t minutes) {
  if (minutes <= 0) return kSecondsPerMinute;
  return static_cast<int32_t>(
      std::min<int64_t>(int64_t{minutes} * kSecondsPerMinute, std::numeric_limits<int32_t>::max()));
}

void configureMinutes(const TnString& argument, int32_t& threshold) {
  if (argument.isInteger()) threshold = minutesToSeconds(argument.toInt());
}

TnString wholeMinutes(int32_t seconds) { return TnString(seconds / kSecondsPerMinute); }

// Seconds from the noted time to now, in 64 bits so that no pair of times overflows.
int64_t secondsSince(const TnTime& noted) {
  return int64_t{TnTime().setNow().value()} - noted.value();
}

// The entry's text as an integer, when it is one.
bool reportedInteger(const TnStringHash& properties, const char* name, int& value) {
  const TnString* report = properties.find(name);
  if (report == nullptr || !report->isInteger()) return false;
  value = report->toInt();
  return true;
}

void rewriteEntry(TnStringHash& properties, const char* name, const char* text) {
  auto* value = new TnString(text);
  if (!properties.insertCopy(value, TnString(name))) delete value;
}

// The bytes from `at` up to the next "|" or the end; `at` moves past that "|". False when
// nothing is left from `at` on.
bool takePart(const TnString& text, int32_t& at, TnString& part) {
  if (at > text.length()) return false;
  const char* bytes = text.cStr();
  const int32_t start = at;
  while (at < text.length() && bytes[at] != '|') ++at;
  part = TnString(bytes + start, at - start);
  ++at;
  return true;
}

}  // namespace

void TnScreensaverRule::evaluate(TnStringHash& properties) {
  int reported = 0;
  if (reportedInteger(properties, "ScreenSaver", reported) && reported == 0) {
    value_ = "0";
    noted_.setNow();
    rewriteEntry(properties, "ScreenSaver", "1");
  } else if (secondsSince(noted_) > threshold_) {
    value_ = "1";
  }
}

void TnScreensaverRule::configure(const TnString& argument) {
  configureMinutes(argument, threshold_);
}

TnString TnScreensaverRule::argumentText() const { return wholeMinutes(threshold_); }

TnString TnScreensaverRule::cappedMinutesText() const {
  return TnString(std::min(threshold_ / kSecondsPerMinute, 5));
}

void TnWatchdogRule::evaluate(TnStringHash& properties) {
  const TnString* idle = properties.find("last_activity");
  value_ = idle != nullptr && idle->toInt() > threshold_ ? "0" : "1";
}

void TnWatchdogRule::configure(const TnString& argument) { configureMinutes(argument, threshold_); }

TnString TnWatchdogRule::minutesText() const { return wholeMinutes(threshold_); }

void TnLoadmonitorRule::evaluate(TnStringHash& properties) {
  int reported = 0;
  if (reportedInteger(properties, "loadmonitor", reported) && reported != 0) {
    noted_.setNow();
    rewriteEntry(properties, "loadmonitor", "0");
  }
  value_ = secondsSince(noted_) > holdTime_ ? idle_ : busy_;
}

void TnLoadmonitorRule::configure(const TnString& argument) {
  int32_t at = 0;
  TnString part;
  if (takePart(argument, at, part)) busy_ += part;
  if (takePart(argument, at, part)) idle_ += part;
  if (takePart(argument, at, part) && part.isInteger()) holdTime_ = part.toInt();
}

TnString TnLoadmonitorRule::argumentText() const {
  TnString text(busy_);
  text.appendChar('|');
  text += idle_;
  text.appendChar('|');
  text.appendInt(holdTime_);
  return text;
}

// The rules that follow a host's activity as its worker reports it in property values:
// - screensaver: "0" while the host reports its screen saver off ("ScreenSaver" 0), until the
//   threshold has passed without such a report; then "1".
// - watchdog: "0" when the reported idle time ("last_activity", in seconds) is above the
//   threshold, else "1".
// - loadmonitor: the busy value for the hold time after each load report ("loadmonitor" not 0),
//   else the idle value.
// Times are the supervisor-corrected clock (TnTime::setNow); thresholds are configured in
// minutes and kept in seconds.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "model/farm/TnValueRule.h"
#include "model/job/TnTime.h"

class TnScreensaverRule : public TnValueRule {
 public:
  static constexpr int32_t kDefaultThreshold = 120;

  int32_t threshold() const { return threshold_; }
  // When the last report was consumed; 0 before the first.
  const TnTime& notedTime() const { return noted_; }

  // A report of "ScreenSaver" 0 sets "0", notes the time and rewrites the report to "1";
  // otherwise "1" once more than the threshold has passed since the noted time.
  void evaluate(TnStringHash& properties) override;
  // An integer number of minutes; 0 or less gives one minute; any other text changes nothing.
  void configure(const TnString& argument) override;
  // The threshold in whole minutes.
  TnString argumentText() const override;
  TnString kindName() const override { return TnString("screensaver"); }
  // The threshold in whole minutes, at most 5.
  TnString cappedMinutesText() const;

 private:
  int32_t threshold_ = kDefaultThreshold;
  TnTime noted_;
};

class TnWatchdogRule : public TnValueRule {
 public:
  static constexpr int32_t kDefaultThreshold = 1800;

  int32_t threshold() const { return threshold_; }

  // No "last_activity": "1"; its integer above the threshold: "0"; else "1". The entry stays.
  void evaluate(TnStringHash& properties) override;
  // As the screen saver rule: minutes, at least one.
  void configure(const TnString& argument) override;
  TnString argumentText() const override { return minutesText(); }
  TnString kindName() const override { return TnString("watchdog"); }
  // The threshold in whole minutes.
  TnString minutesText() const;

 private:
  int32_t threshold_ = kDefaultThreshold;
};

class TnLoadmonitorRule : public TnValueRule {
 public:
  static constexpr int32_t kDefaultHoldTime = 120;

  TnLoadmonitorRule() = default;
  // The other rule's value alone; everything else its default.
  explicit TnLoadmonitorRule(const TnValueRule& other) : TnValueRule(other.value()) {}

  const TnString& idleValue() const { return idle_; }
  const TnString& busyValue() const { return busy_; }
  int32_t holdTime() const { return holdTime_; }
  const TnTime& notedTime() const { return noted_; }

  // A report ("loadmonitor" a non-zero integer) notes the time and is rewritten to "0"; then the
  // idle value once more than the hold time has passed since the noted time, else the busy one.
  void evaluate(TnStringHash& properties) override;
  // busy|idle|seconds: the first part is appended to the busy value, the second to the idle
  // value, and the third, when an integer, becomes the hold time; a missing part changes nothing.
  void configure(const TnString& argument) override;
  // busy|idle|seconds.
  TnString argumentText() const override;
  TnString kindName() const override { return TnString("loadmonitor"); }

 private:
  TnString idle_;
  TnString busy_;
  TnTime noted_;
  int32_t holdTime_ = kDefaultHoldTime;
};

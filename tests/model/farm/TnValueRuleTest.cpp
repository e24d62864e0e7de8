// Value rules: building them from texts, their three written forms, and their values at fixed
// times of the supervisor-corrected clock in a fixed time zone.
#include "model/farm/TnValueRule.h"

#include <gtest/gtest.h>
#include <time.h>

#include <climits>
#include <optional>
#include <string>

#include "core/TnStringHash.h"
#include "model/farm/TnActivityRules.h"
#include "model/farm/TnWeekcalendarRule.h"
#include "model/job/TnSupervisorClock.h"
#include "model/job/TnTime.h"
#include "support/TnFormTesting.h"
#include "support/TnSavedEnvironment.h"

namespace {

// Saturday 4 July 2009 13:30:00 EDT.
constexpr int32_t kSaturdayAfternoon = 300025800;
// Seconds in a day and an hour, used to move the clock by whole days and hours from
// kSaturdayAfternoon.
constexpr int32_t kDay = 86400;
constexpr int32_t kHour = 3600;

// Eastern time, spelt out so that no time-zone database is needed, and a clock that the test
// sets through the supervisor's offset. Every time a test sets lies mid-hour or far from a
// threshold, so a second passing during the test changes no result.
class TnRuleClock : public testing::Test {
 protected:
  // The TZ text is a POSIX rule: standard time five hours behind UTC, daylight time from the
  // second Sunday of March to the first Sunday of November; tzset makes the C library reread it,
  // and the clock is reset so no earlier offset carries in.
  void SetUp() override {
    // The saved environment is made before TZ is changed, so it covers the TZ this process had
    // before the test.
    saved_.emplace(std::vector<std::string>{"TZ"});
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    resetSupervisorClock();
  }
  // tzset runs only after saved_ is destroyed, so the library rereads whatever TZ holds once the
  // saved environment is gone; the clock offset is cleared first.
  void TearDown() override {
    resetSupervisorClock();
    saved_.reset();
    tzset();
  }

  // Moves the supervisor-corrected clock to value through the supervisor's offset; the system
  // clock itself is untouched.
  static void setNow(int32_t value) { setSupervisorClockFrom(TnTime(value)); }

  // The property table the clock tests hand to their rules; gtest builds a new fixture for each
  // test, so each starts empty.
  TnStringHash properties_;

 private:
  std::optional<SavedEnvironment> saved_;
};

// Adds name with value to the property table a rule reads in evaluate.
void report(TnStringHash& properties, const char* name, const char* value) {
  properties.insertCopy(new TnString(value), TnString(name));
}

// Returns "(none)" for a missing name, so a missing entry and an empty value compare differently.
std::string entry(const TnStringHash& properties, const char* name) {
  const TnString* value = properties.find(name);
  return value != nullptr ? str(*value) : "(none)";
}

// Each case gives a text, its expected kind and the argument as the rule keeps it: screensaver 0
// and -3 become 1, 2.5 becomes 2, and 99999999999 becomes 35791394, the largest minute count whose
// threshold in seconds, 2147483640, still fits in 32 bits.
TEST(TnValueRule, MadeFromTheirTexts) {
  struct Case {
    const char* text;
    const char* kind;
    const char* argument;
  } cases[] = {
      {"screensaver", "screensaver", "2"},
      {"screensaver 10", "screensaver", "10"},
      {" \t\r\nscreensaver 10", "screensaver", "10"},
      {"screensaver 0", "screensaver", "1"},
      {"screensaver -3", "screensaver", "1"},
      {"screensaver 2.5", "screensaver", "2"},
      {"screensaver 99999999999", "screensaver", "35791394"},
      {"screensaver '5', 7", "screensaver", "5"},
      {"watchdog", "watchdog", "30"},
      {"watchdog 45", "watchdog", "45"},
      {"value", "value", ""},
      {"value 'a b', c", "value", "a b"},
      {"value {x, {y}}", "value", "x, {y}"},
      {"loadmonitor A|B|30", "loadmonitor", "A|B|30"},
      {"loadmonitor busy", "loadmonitor", "busy||120"},
      {"loadmonitor A|B|x", "loadmonitor", "A|B|120"},
      {"weekcalendar", "weekcalendar", nullptr},
  };
  // The weekcalendar case has no expected argument, as its argument text is the whole week table,
  // checked in its own tests.
  for (const auto& c : cases) {
    const std::unique_ptr<TnValueRule> rule = makeValueRule(TnString(c.text));
    ASSERT_NE(rule, nullptr) << c.text;
    EXPECT_EQ(str(rule->kindName()), c.kind) << c.text;
    if (c.argument != nullptr) {
      EXPECT_EQ(str(rule->argumentText()), c.argument) << c.text;
    }
  }
  // Empty or blank text, a kind in other case, a kind joined to more letters, an unknown first
  // word and a quoted kind each give no rule.
  for (const char* text : {"", "   ", "Screensaver 10", "valuex", "bogus value", "'value'"}) {
    EXPECT_EQ(makeValueRule(TnString(text)), nullptr) << text;
  }
  // The threshold is in seconds: 10 minutes gives 600, and the default of 2 minutes gives 120.
  EXPECT_EQ(
      dynamic_cast<TnScreensaverRule&>(*makeValueRule(TnString("screensaver 10"))).threshold(),
      600);
  EXPECT_EQ(dynamic_cast<TnScreensaverRule&>(*makeValueRule(TnString("screensaver"))).threshold(),
            120);
}

TEST(TnValueRule, ThreeWrittenFormsReadBack) {
  // One cell is set so that the calendar's argument text differs from the default table.
  TnWeekcalendarRule calendar;
  calendar.setCell(1, 9, TnString("1"));
  struct Case {
    std::unique_ptr<TnValueRule> rule;
    std::string form;
  } cases[] = {
      {makeValueRule(TnString("screensaver 10")), "screensaver 10"},
      {makeValueRule(TnString("value")), "value "},
      {makeValueRule(TnString("value 'a b'")), "value 'a b'"},
      {makeValueRule(TnString("value 'a\tb'")), "value 'a\tb'"},
      {makeValueRule(TnString("value {a\nb}")), "value {a\nb}"},
      {std::make_unique<TnWeekcalendarRule>(calendar),
       "weekcalendar {" + str(calendar.argumentText()) + "}"},
  };
  // Each form is written, read back and written again; both writes must match, so tabs and
  // newlines inside quotes or braces survive the trip, and an empty value writes "value " with a
  // trailing blank.
  for (const auto& c : cases) {
    const TnString form = c.rule->formText();
    EXPECT_EQ(str(form), c.form);
    const std::unique_ptr<TnValueRule> back = makeValueRule(form);
    ASSERT_NE(back, nullptr) << c.form;
    EXPECT_EQ(str(back->formText()), c.form);
  }
  // Braces keep the newline in the value itself, not only in the written form.
  EXPECT_EQ(str(makeValueRule(TnString("value {a\nb}"))->value()), "a\nb");
}

// A plain value rule is constant: evaluate leaves its value at its argument text.
TEST(TnValueRule, ConstantAndCopies) {
  TnValueRule rule(TnString("x"));
  TnStringHash properties;
  rule.evaluate(properties);
  EXPECT_EQ(str(rule.value()), "x");
  rule.configure(TnString("y"));
  EXPECT_EQ(str(rule.argumentText()), "y");
  TnScreensaverRule screensaver;
  screensaver.configure(TnString("7"));
  // copyValueFrom takes only the value: the screensaver keeps its own 7-minute argument, whose
  // threshold is 420 seconds.
  screensaver.copyValueFrom(rule);
  EXPECT_EQ(str(screensaver.value()), "y");
  EXPECT_EQ(screensaver.threshold(), 420);
  // The capped text turns 7 minutes into 5, while 3 minutes stays 3.
  EXPECT_EQ(str(screensaver.cappedMinutesText()), "5");
  screensaver.configure(TnString("3"));
  EXPECT_EQ(str(screensaver.cappedMinutesText()), "3");
  // Building a load monitor from another rule carries the value across; its argument is the load
  // monitor default, "||120", with empty busy and idle texts.
  const TnLoadmonitorRule load(screensaver);
  EXPECT_EQ(str(load.value()), "y");
  EXPECT_EQ(str(load.argumentText()), "||120");
}

// Configuration merges instead of replacing: "A" fills the busy text, "B|C|-5|ignored" appends B
// to it, sets the idle text to C and the hold to -5 and drops the fourth part, and "||" changes
// none of the three.
TEST(TnValueRule, LoadmonitorConfigurationAppends) {
  TnLoadmonitorRule rule;
  rule.configure(TnString("A"));
  EXPECT_EQ(str(rule.argumentText()), "A||120");
  rule.configure(TnString("B|C|-5|ignored"));
  EXPECT_EQ(str(rule.argumentText()), "AB|C|-5");
  rule.configure(TnString("||"));
  EXPECT_EQ(str(rule.argumentText()), "AB|C|-5");
}

TEST_F(TnRuleClock, WatchdogComparesTheReportedIdleTime) {
  // A reported idle time up to 1800 gives 1 and above it gives 0; a missing or non-numeric entry
  // gives 1, and " 2000s" is read as 2000, giving 0.
  TnWatchdogRule rule;
  EXPECT_EQ(rule.threshold(), 1800);
  struct Case {
    const char* lastActivity;
    const char* value;
  } cases[] = {{"1800", "1"}, {"1801", "0"}, {nullptr, "1"}, {"abc", "1"}, {" 2000s", "0"}};
  for (const auto& c : cases) {
    TnStringHash properties;
    if (c.lastActivity != nullptr) report(properties, "last_activity", c.lastActivity);
    rule.evaluate(properties);
    EXPECT_EQ(str(rule.value()), c.value) << (c.lastActivity ? c.lastActivity : "none");
    // The rule reads last_activity without rewriting it.
    if (c.lastActivity != nullptr) {
      EXPECT_EQ(entry(properties, "last_activity"), c.lastActivity);
    }
  }
}

TEST_F(TnRuleClock, ScreensaverHoldsZeroForTheThresholdAfterEachReport) {
  TnScreensaverRule rule;
  // With no ScreenSaver entry the value is 1.
  setNow(kSaturdayAfternoon);
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "1");

  // A report of the integer 0 makes the value 0, rewrites the entry to 1 so the same report is not
  // counted twice, and notes the time; two seconds of slack absorb a clock tick.
  report(properties_, "ScreenSaver", "0");
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "0");
  EXPECT_EQ(entry(properties_, "ScreenSaver"), "1");
  EXPECT_NEAR(rule.notedTime().value(), kSaturdayAfternoon, 2);

  // With the default threshold of 120 seconds the value is still 0 at 60 seconds and back to 1 at
  // 200.
  setNow(kSaturdayAfternoon + 60);
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "0");
  setNow(kSaturdayAfternoon + 200);
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "1");

  // Reports that are not the integer 0 are no reports.
  for (const char* text : {"1", "x", "", "0 "}) {
    // None of these texts is taken as a report, so the value stays 1 and the entry is left as
    // written; "0 " fails because of its trailing blank.
    report(properties_, "ScreenSaver", text);
    rule.evaluate(properties_);
    EXPECT_EQ(str(rule.value()), "1") << text;
    EXPECT_EQ(entry(properties_, "ScreenSaver"), text);
  }
}

TEST_F(TnRuleClock, LoadmonitorIsBusyForTheHoldTimeAfterEachReport) {
  // With busy|idle|30, a report of 0 is no report; any other integer, here -3, gives busy and
  // resets the entry to 0, and busy holds for 30 seconds: still busy at 10 seconds, idle at 60.
  TnLoadmonitorRule rule;
  rule.configure(TnString("busy|idle|30"));
  setNow(kSaturdayAfternoon);
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "idle");
  report(properties_, "loadmonitor", "0");
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "idle");

  report(properties_, "loadmonitor", "-3");
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "busy");
  EXPECT_EQ(entry(properties_, "loadmonitor"), "0");
  setNow(kSaturdayAfternoon + 10);
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "busy");
  setNow(kSaturdayAfternoon + 60);
  rule.evaluate(properties_);
  EXPECT_EQ(str(rule.value()), "idle");
}

TEST_F(TnRuleClock, WeekcalendarGivesTheCellOfTheLocalHour) {
  TnWeekcalendarRule rule;
  // Hour 13 gets Sunday a through Saturday sat; hour 9 gets an empty Sunday cell and monday_nine
  // for Monday.
  rule.configure(TnString("13 a b c d e f sat\n9 '' monday_nine"));
  struct Case {
    int32_t now;
    const char* value;
  } cases[] = {
      {kSaturdayAfternoon, "sat"},
      {kSaturdayAfternoon - 5 * kDay - 4 * kHour, "monday_nine"},
      {kSaturdayAfternoon - 6 * kDay, "a"},
      {kSaturdayAfternoon - 6 * kDay + kHour, ""},
      // Monday 5 January, 13:30 under standard time.
      {kSaturdayAfternoon - 180 * kDay + kHour, "b"},
  };
  // Minus 5 days and 4 hours is Monday 09:30, giving monday_nine; minus 6 days is Sunday 13:30,
  // giving a; one hour later the Sunday 14:00 cell is unset, giving empty. The 180-day case
  // crosses into standard time, so the added hour keeps the local hour at 13.
  for (const auto& c : cases) {
    setNow(c.now);
    rule.evaluate(properties_);
    EXPECT_EQ(str(rule.value()), c.value) << c.now;
  }
}

// A number is an hour, and the words after it fill that hour's cells from Sunday on.
TEST(TnWeekcalendarRule, ConfigurationWalksTheTokens) {
  TnWeekcalendarRule rule;
  rule.configure(TnString("9 a b c"));
  EXPECT_EQ(str(rule.cell(0, 9)), "a");
  EXPECT_EQ(str(rule.cell(1, 9)), "b");
  EXPECT_EQ(str(rule.cell(2, 9)), "c");
  for (int day = 3; day < 7; ++day) EXPECT_EQ(str(rule.cell(day, 9)), "") << day;
  EXPECT_EQ(str(rule.cell(0, 10)), "");
  // Words before an hour are passed over; an hour with nothing after it changes nothing; an
  // integer among an hour's cells is a cell.
  rule.configure(TnString("x y 10 1 2 3 4 5 6 7 8 9 z 11"));
  // Hour 10 takes 1 to 7 for its seven days; the next number, 8, starts a new hour whose Sunday
  // cell is 9, while a cell set by the earlier configure, 9 a on Sunday, is kept.
  EXPECT_EQ(str(rule.cell(6, 10)), "7");
  EXPECT_EQ(str(rule.cell(0, 8)), "9");
  EXPECT_EQ(str(rule.cell(0, 11)), "");
  EXPECT_EQ(str(rule.cell(0, 9)), "a");

  // The written argument reads back into the same cells, empty ones included.
  rule.setCell(4, 23, TnString("two words"));
  TnWeekcalendarRule back;
  back.configure(rule.argumentText());
  for (int day = 0; day < 7; ++day) {
    for (int hour = 0; hour < 24; ++hour) {
      EXPECT_EQ(str(back.cell(day, hour)), str(rule.cell(day, hour))) << day << " " << hour;
    }
  }
  EXPECT_EQ(str(back.argumentText()), str(rule.argumentText()));
  // The default table writes each hour as its number, seven empty quotes and a newline.
  EXPECT_EQ(str(TnWeekcalendarRule().argumentText()).substr(0, 32),
            "0 '' '' '' '' '' '' '' \n1 '' '' ");
}

TEST(TnWeekcalendarRule, CellsOutsideTheWeek) {
  TnWeekcalendarRule rule;
  // A cell is found from day*24+hour across the week: Saturday hour 30 is 174, past the week's 168
  // hours, and is dropped; Sunday hour 30 is Monday 6, as is Tuesday hour -18 (48-18=30).
  rule.setCell(6, 30, TnString("x"));
  EXPECT_EQ(str(rule.cell(6, 30)), "");
  rule.setCell(0, 30, TnString("y"));
  EXPECT_EQ(str(rule.cell(1, 6)), "y");
  EXPECT_EQ(str(rule.cell(2, -18)), "y");
  // Days outside the week read empty even at the int limits; setting at INT_MAX and configuring
  // hours 99999999999 and -5 leave Sunday hour 0 unset.
  for (int day : {-1, 7, INT_MAX, INT_MIN}) EXPECT_EQ(str(rule.cell(day, 0)), "") << day;
  rule.setCell(INT_MAX, INT_MAX, TnString("z"));
  rule.configure(TnString("99999999999 a -5 b"));
  EXPECT_EQ(str(rule.cell(0, 0)), "");
  // A rule made from a value has no cells: every cell reads empty, and none can be set.
  TnWeekcalendarRule fromValue(TnString("v"));
  fromValue.setCell(0, 0, TnString("a"));
  EXPECT_EQ(str(fromValue.cell(0, 0)), "");
  EXPECT_EQ(str(fromValue.value()), "v");
  // Copying through a base-class reference keeps the value.
  EXPECT_EQ(str(TnWeekcalendarRule(static_cast<const TnValueRule&>(fromValue)).value()), "v");
}

TEST(TnWeekcalendarRule, HourLabelsAndDump) {
  const char* labels[] = {
      "12 to 1am,", "1 to 2am,", "2 to 3am,", "3 to 4am,",  "4 to 5am,",   "5 to 6am,",
      "6 to 7am,",  "7 to 8am,", "8 to 9am,", "9 to 10am,", "10 to 11am,", "11 to 12pm,",
      "12 to 1pm,", "1 to 2pm,", "2 to 3pm,", "3 to 4pm,",  "4 to 5pm,",   "5 to 6pm,",
      "6 to 7pm,",  "7 to 8pm,", "8 to 9pm,", "9 to 10pm,", "10 to 11pm,", "11 to 12am,",
  };
  // hourLabel writes each hour as a span with am or pm and a trailing comma; hour 24 gives an
  // empty text.
  for (int hour = 0; hour < 24; ++hour) {
    EXPECT_EQ(str(TnWeekcalendarRule::hourLabel(hour)), labels[hour]) << hour;
  }
  EXPECT_EQ(str(TnWeekcalendarRule::hourLabel(24)), "");

  TnWeekcalendarRule rule;
  rule.setCell(0, 0, TnString("1"));
  rule.setCell(0, 13, TnString("1"));
  rule.setCell(2, 23, TnString("1"));
  rule.setCell(3, 5, TnString("yes"));
  // dumpText writes one line per day listing the hours whose cell is exactly "1", so "yes" on
  // Wednesday is left out, and a day's name comes before its first label.
  EXPECT_EQ(str(rule.dumpText()),
            "Sunday : 12 to 1am,1 to 2pm,\n\nTuesday : 11 to 12am,\n\n\n\n\n");
  // Each header is written once in the rule's life.
  EXPECT_EQ(str(rule.dumpText()), "12 to 1am,1 to 2pm,\n\n11 to 12am,\n\n\n\n\n");
  // Saturday's header was never written by the dumps, so the first dayLine for it writes the
  // header and the second leaves it out.
  EXPECT_EQ(str(rule.dayLine(6, 8)), "Saturday : 8 to 9am,");
  EXPECT_EQ(str(rule.dayLine(6, 9)), "9 to 10am,");
}

}  // namespace

/*
 * Keeps a week of hourly cells as a flat list. configure fills the list from rows that each give
 * an hour and then its cells, argumentText writes the same rows back, and evaluate picks the cell
 * of the current local weekday and hour. dumpText lists, day by day, the hours whose cell is "1".
 */
#include "model/farm/TnWeekcalendarRule.h"

#include "core/TnTokenizer.h"
#include "model/job/TnTime.h"

namespace {

// Compared with the time's weekday name; a name that matches none of these counts as Sunday.
constexpr std::array<const char*, TnWeekcalendarRule::kDays> kWeekdayNames{
    "Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};
constexpr std::array<const char*, TnWeekcalendarRule::kDays> kDayHeaders{
    "Sunday : ",   "Monday : ", "Tuesday : ", "Wednesday : ",
    "Thursday : ", "Friday : ", "Saturday : "};

// The day of a weekday name as the time gives it; 0 for any other name.
int dayOfWeekdayName(const TnString& name) {
  for (int day = 0; day < TnWeekcalendarRule::kDays; ++day) {
    if (name == TnString(kWeekdayNames[static_cast<size_t>(day)])) return day;
  }
  return 0;
}

// The index of a cell in 64 bits, so that no day and hour overflow.
int64_t cellIndex(int day, int hour) { return int64_t{day} * TnWeekcalendarRule::kHours + hour; }

}  // namespace

TnWeekcalendarRule::TnWeekcalendarRule() {
  cells_.reserve(kCells);
  // One owned empty text per cell, 168 in all. The value constructors skip this and leave the list
  // empty.
  for (int i = 0; i < kCells; ++i) cells_.append(new TnString());
}

TnWeekcalendarRule::TnWeekcalendarRule(const TnString& value) : TnValueRule(value) {}

TnWeekcalendarRule::TnWeekcalendarRule(const TnValueRule& other) : TnValueRule(other.value()) {}

void TnWeekcalendarRule::setCell(int day, int hour, const TnString& text) {
  const int64_t index = cellIndex(day, hour);
  // The check is on the flat index, so day 1 with hour 25 gives 49 and writes day 2, hour 1. With
  // an empty list every set is ignored.
  if (index < 0 || index >= cells_.count()) return;
  *cells_.at(static_cast<int>(index)) = text;
}

const TnString& TnWeekcalendarRule::cell(int day, int hour) const {
  const int64_t index = cellIndex(day, hour);
  if (index < 0 || index >= cells_.count()) return default_;
  return *cells_.at(static_cast<int>(index));
}

void TnWeekcalendarRule::evaluate(TnStringHash&) {
  TnTime now;
  now.setNow();
  // On a Tuesday at 09:00 the name "Tues" gives day 2, so the value is the cell at index 2 * 24 +
  // 9 = 57.
  value_ = cell(dayOfWeekdayName(now.weekdayName()), now.hour());
}

void TnWeekcalendarRule::configure(const TnString& argument) {
  TnStringList tokens;
  tokenizeExpression(argument, tokens);
  // For the tokens "9 a b c d e f g", hour 9 gets a to g as Sunday to Saturday. A short row fills
  // only the days it has. A cell token that is an integer is taken as a cell, not as a new hour.
  for (int i = 0; i < tokens.count();) {
    const TnString& token = *tokens.at(i++);
    if (!token.isInteger()) continue;
    const int hour = token.toInt();
    for (int day = 0; day < kDays && i < tokens.count(); ++day) setCell(day, hour, *tokens.at(i++));
  }
}

// Each row ends in a newline, so formText always puts this argument in braces.
TnString TnWeekcalendarRule::argumentText() const {
  TnString text;
  for (int hour = 0; hour < kHours; ++hour) {
    text.appendInt(hour);
    text.appendChar(' ');
    for (int day = 0; day < kDays; ++day) {
      text.appendChar('\'');
      text += cell(day, hour);
      text.append("' ");
    }
    text.appendChar('\n');
  }
  return text;
}

TnString TnWeekcalendarRule::hourLabel(int hour) {
  if (hour < 0 || hour >= kHours) return TnString();
  // Hour 0 gives "12 to 1am,". Hour 11 gives "11 to 12pm,", because its end, hour 12, is after
  // noon. Hour 23 gives "11 to 12am,", because its end wraps to hour 0.
  const int from = hour % 12 == 0 ? 12 : hour % 12;
  const int to = from % 12 + 1;
  // The label's half of the day is that of the hour's end, as a clock shows it.
  const bool endsAfterNoon = (hour + 1) % kHours >= 12;
  TnString label(from);
  label.append(" to ");
  label.appendInt(to);
  label.append(endsAfterNoon ? "pm," : "am,");
  return label;
}

TnString TnWeekcalendarRule::dayLine(int day, int hour) {
  TnString line;
  // Headers are marked on the rule itself, so a second dumpText writes no day headers.
  if (day >= 0 && day < kDays && !headerWritten_[static_cast<size_t>(day)]) {
    line.append(kDayHeaders[static_cast<size_t>(day)]);
    headerWritten_[static_cast<size_t>(day)] = true;
  }
  line += hourLabel(hour);
  return line;
}

TnString TnWeekcalendarRule::dumpText() {
  TnString text;
  for (int day = 0; day < kDays; ++day) {
    for (int hour = 0; hour < kHours; ++hour) {
      // Only the exact text "1" marks an hour; "01" or " 1" does not.
      if (cell(day, hour) == TnString("1")) text += dayLine(day, hour);
    }
    text.appendChar('\n');
  }
  return text;
}

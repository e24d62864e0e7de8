// A rule that gives a value by the hour of the week: 168 cells, one per day (0 Sunday to 6
// Saturday) and local hour (0 to 23) at index day * 24 + hour. Its argument lists, for each
// hour, the hour and then its seven cells from Sunday, each in single quotes:
//   0 '' '' '' '' '' '' ''
//   ...
//   9 '1' '0' '0' '0' '0' '0' '1'
// Being several lines, it is written in braces in resource and property texts. The dump shows,
// day by day, the hours whose cell is "1".
#pragma once

#include <array>
#include <cstdint>

#include "core/TnString.h"
#include "core/TnStringList.h"
#include "model/farm/TnValueRule.h"

class TnWeekcalendarRule : public TnValueRule {
 public:
  static constexpr int kDays = 7;
  static constexpr int kHours = 24;
  static constexpr int kCells = kDays * kHours;

  // Every cell empty.
  TnWeekcalendarRule();
  // A value and no cells: every cell reads empty and setting one does nothing.
  explicit TnWeekcalendarRule(const TnString& value);
  explicit TnWeekcalendarRule(const TnValueRule& other);

  // The cell of index day * 24 + hour; an index outside the cells is ignored, so an hour
  // outside 0 to 23 lands in a neighbouring day while the index stays within them.
  void setCell(int day, int hour, const TnString& text);
  // The cell of index day * 24 + hour, or the empty text when there is none.
  const TnString& cell(int day, int hour) const;

  // The cell of the local weekday and hour of now (the supervisor-corrected clock).
  void evaluate(TnStringHash& properties) override;
  // Walks the expression tokens: an integer is an hour, and up to seven tokens after it become
  // its cells from Sunday on; other tokens are passed over.
  void configure(const TnString& argument) override;
  TnString argumentText() const override;
  TnString kindName() const override { return TnString("weekcalendar"); }

  // "12 to 1am," ... "11 to 12am," for the hours 0 to 23; empty for any other.
  static TnString hourLabel(int hour);
  // The hour's label, after the day's header ("Sunday : ") the first time a line of that day is
  // written; a header is written once in the rule's life.
  TnString dayLine(int day, int hour);
  // For each day, one line of the labels of its hours whose cell is "1".
  TnString dumpText();

 private:
  TnStringList cells_;
  // What a missing cell reads as; never changed.
  TnString default_;
  std::array<bool, kDays> headerWritten_{};
};

// A value rule computes a text value from the properties a host reports and from the clock, so
// that a resource's total or a property's value can follow the host's activity. The base rule
// holds a constant; the rule classes (TnActivityRules.h, TnWeekcalendarRule.h) follow screen
// saver reports, a reported idle time, load reports or the hour of the week.
//
// In resource and property texts a rule stands in place of a value as its kind word and its
// argument, "screensaver 10"; makeValueRule builds a rule from that form and formText writes
// it. Only the current value travels in the binary and text forms: the configuration travels in
// those texts, and the times a rule notes stay with the rule.
//
// A rule is evaluated against a table of property values by name; the screen saver and load
// rules consume the report they read by rewriting its entry.
#pragma once

#include <memory>
#include <ostream>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnStringHash;

class TnValueRule : public TnRecord<TnValueRule> {
 public:
  // The code and name of the host state record, which travels in the same shape; the factory
  // builds neither.
  static constexpr int kTypeCode = 8;
  static constexpr const char* kTypeName = "state";
  static constexpr auto fields() { return std::tuple{tnField(1, "value", &TnValueRule::value_)}; }

  TnValueRule() = default;
  explicit TnValueRule(const TnString& value) : value_(value) {}

  const TnString& value() const { return value_; }
  TnValueRule& setValue(const TnString& value) {
    value_ = value;
    return *this;
  }
  TnValueRule& assignValue(const TnString& value) { return setValue(value); }
  TnValueRule& operator=(const TnString& value) { return setValue(value); }
  // The other rule's value alone, whatever its kind.
  TnValueRule& copyValueFrom(const TnValueRule& other) { return setValue(other.value_); }

  // Recomputes the value from the property values (and the clock); the constant does nothing.
  virtual void evaluate(TnStringHash& properties);
  // Takes the rule's configuration from its argument; the constant takes it as its value.
  virtual void configure(const TnString& argument);
  // The argument that configure takes back, so that a written rule reads back the same.
  virtual TnString argumentText() const;
  // "value", "screensaver", "watchdog", "loadmonitor" or "weekcalendar".
  virtual TnString kindName() const;

  // The kind word and the argument: after " {" and closed by "}" when the argument holds a line
  // break; in " '" and "'" when it holds a space or tab; else after one space.
  TnString formText() const;

 protected:
  TnString value_;
};

// Writes the value.
std::ostream& operator<<(std::ostream& out, const TnValueRule& rule);

// The rule a text names: blanks skipped, then a kind word compared exactly, then the arguments,
// of which the first (a quoted word without its quotes, a braced part without its braces)
// configures the rule. None when the text does not begin with a kind word.
std::unique_ptr<TnValueRule> makeValueRule(const TnString& text);

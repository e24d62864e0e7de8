/*
 * Implements the constant value rule, the written form shared by every rule kind, and the factory
 * that reads that form back. makeValueRule takes the leading kind word, gets a fresh rule of that
 * kind from ruleOfKind, and passes the first comma-separated argument to its configure. formText
 * goes the other way, quoting argumentText so that the factory reads it back.
 */
#include "model/farm/TnValueRule.h"

#include "core/TnStringList.h"
#include "core/TnTokenizer.h"
#include "model/farm/TnActivityRules.h"
#include "model/farm/TnWeekcalendarRule.h"

namespace {

// Space, tab, newline and carriage return count as blanks around the kind word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An exact match is needed; any other word gives null, which makeValueRule returns as it is.
std::unique_ptr<TnValueRule> ruleOfKind(const TnString& word) {
  if (word == TnString("value")) return std::make_unique<TnValueRule>();
  if (word == TnString("weekcalendar")) return std::make_unique<TnWeekcalendarRule>();
  if (word == TnString("loadmonitor")) return std::make_unique<TnLoadmonitorRule>();
  if (word == TnString("watchdog")) return std::make_unique<TnWatchdogRule>();
  if (word == TnString("screensaver")) return std::make_unique<TnScreensaverRule>();
  return nullptr;
}

}  // namespace

void TnValueRule::evaluate(TnStringHash&) {}

void TnValueRule::configure(const TnString& argument) { value_ = argument; }

TnString TnValueRule::argumentText() const { return value_; }

TnString TnValueRule::kindName() const { return TnString("value"); }

TnString TnValueRule::formText() const {
  const TnString argument = argumentText();
  TnString text = kindName();
  // The line break is tested first, so a several-line argument that also holds spaces, such as a
  // week calendar, is braced and not quoted.
  if (argument.hasLineBreak()) {
    text.append(" {");
    text += argument;
    text.appendChar('}');
  } else if (argument.containsChar(' ') || argument.containsChar('\t')) {
    text.append(" '");
    text += argument;
    text.appendChar('\'');
  } else {
    text.appendChar(' ');
    text += argument;
  }
  return text;
}

std::ostream& operator<<(std::ostream& out, const TnValueRule& rule) { return out << rule.value(); }

std::unique_ptr<TnValueRule> makeValueRule(const TnString& text) {
  const char* bytes = text.cStr();
  int32_t at = 0;
  while (at < text.length() && isBlank(bytes[at])) ++at;
  const int32_t start = at;
  while (at < text.length() && !isBlank(bytes[at])) ++at;
  // For "  screensaver 10" start is 2 and at is 13, so the kind is "screensaver" and the rest is "
  // 10".
  std::unique_ptr<TnValueRule> rule = ruleOfKind(TnString(bytes + start, at - start));
  if (rule == nullptr) return nullptr;
  TnStringList arguments;
  tokenizeCommas(TnString(bytes + at, text.length() - at), arguments);
  // With no argument the rule keeps what its constructor gave it; a constant keeps an empty value.
  if (arguments.count() > 0) rule->configure(*arguments.at(0));
  return rule;
}

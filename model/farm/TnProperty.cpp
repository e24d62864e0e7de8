/*
 * Reads and writes host and global properties. A spec text is split at "=": its key sets scope and
 * name, and its value either attaches a value rule or gives the plain value. Scope words go
 * through the resource-kind words, so only the host and global kinds survive; any other scope
 * reads as 0 and writes as "unknown". A rule is evaluated as soon as it is set and again on each
 * evaluateRule, and its value replaces the property's whenever the two differ.
 */
#include "model/farm/TnProperty.h"

#include "core/TnStringHash.h"
#include "core/TnStringList.h"
#include "core/TnTokenizer.h"
#include "model/job/TnResourceKind.h"

namespace {

bool isNamedScope(int32_t scope) {
  return scope == TN_RESOURCE_HOST || scope == TN_RESOURCE_GLOBAL;
}

// A property's scope is host or global; any other kind reads as 0.
int32_t namedScope(int32_t kind) { return isNamedScope(kind) ? kind : 0; }

}  // namespace

TnProperty::TnProperty(const TnString& spec) { parseSpec(spec); }

TnProperty::TnProperty(int32_t scope, const TnString& name, const TnString& value)
    : scope_(scope), name_(name), value_(value) {}

TnProperty::TnProperty(const TnProperty& other)
    : TnRecord(other), scope_(other.scope_), name_(other.name_), value_(other.value_) {}

TnProperty& TnProperty::operator=(const TnProperty& other) {
  scope_ = other.scope_;
  name_ = other.name_;
  value_ = other.value_;
  return *this;
}

TnProperty::~TnProperty() = default;

TnProperty& TnProperty::setName(const TnString& name) {
  name_ = name;
  return *this;
}

TnProperty& TnProperty::setValue(const TnString& value) {
  value_ = value;
  return *this;
}

TnProperty& TnProperty::setScope(int32_t scope) {
  scope_ = scope;
  return *this;
}

TnString TnProperty::scopeName() const {
  return isNamedScope(scope_) ? resourceKindWord(scope_) : TnString("unknown");
}

TnProperty& TnProperty::setScopeFromName(const TnString& word) {
  scope_ = namedScope(resourceKindOfWord(word));
  return *this;
}

TnString TnProperty::key() const { return resourceKey(scopeName(), name_); }

TnProperty& TnProperty::setKeyFromText(const TnString& key) {
  TnResourceKey read = readResourceKey(key);
  // A key whose scope word names some other resource kind still sets the name, with scope 0.
  scope_ = namedScope(read.kind);
  name_ = read.name;
  return *this;
}

TnString TnProperty::text() const {
  TnString text = key();
  text.appendChar('=');
  // A value with no blank, such as 8, is written bare (global.slots=8); quotes are only added
  // around the value, and nothing inside it is escaped.
  if (value_.hasWhitespace()) {
    text.appendChar('\'');
    text += value_;
    text.appendChar('\'');
  } else {
    text += value_;
  }
  return text;
}

TnString TnProperty::specText() const {
  if (rule_ == nullptr) return text();
  TnString text = key();
  text.appendChar('=');
  text += rule_->formText();
  return text;
}

void TnProperty::parseSpec(const TnString& text) {
  TnString key;
  TnString value;
  if (!splitKeyValue(text, key, value)) return;
  setKeyFromText(key);
  // The rule path returns here, so the comma tokens below are read only for a value that is not a
  // rule.
  if (std::unique_ptr<TnValueRule> rule = makeValueRule(value)) {
    setRule(std::move(rule));
    return;
  }
  TnStringList tokens;
  tokenizeCommas(value, tokens);
  // Only the first comma token counts: "a,b" gives the value a; a property whose scope is neither
  // host nor global keeps its old value, although its name was already set above.
  if (tokens.count() > 0 && isNamedScope(scope_)) value_ = *tokens.at(0);
}

TnProperty& TnProperty::setRule(std::unique_ptr<TnValueRule> rule) {
  rule_ = std::move(rule);
  TnStringHash none;
  // Whether this first evaluation changed the value is not passed on to the caller.
  evaluateRule(none);
  return *this;
}

bool TnProperty::evaluateRule(TnStringHash& properties) {
  if (rule_ == nullptr) return false;
  rule_->evaluate(properties);
  // Equal texts return false and leave value_ as it is, so a rule that keeps giving the same text
  // reports no change.
  if (rule_->value() == value_) return false;
  value_ = rule_->value();
  return true;
}

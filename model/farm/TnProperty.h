// One named property of a host (scope host) or of the farm (scope global) with a text value,
// and the list and table of them that workers report and are sent. Its key is the scope word,
// "." and the name: host.owner.
//
// Texts: the short text is host.owner=value, the value in single quotes when it holds a blank
// ('J Smith'). A property may carry a value rule that computes its value; the spec text then
// writes the rule after "=" (host.idle=watchdog 30). Neither binary nor text form carries the
// rule.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>

#include "core/TnHash.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/farm/TnSpecList.h"
#include "model/farm/TnValueRule.h"

class TnStringHash;

class TnProperty : public TnRecord<TnProperty> {
 public:
  static constexpr int kTypeCode = 90;
  static constexpr const char* kTypeName = "property";
  static constexpr auto fields() {
    return std::tuple{tnField(2, "value", &TnProperty::value_),
                      tnField(1, "name", &TnProperty::name_),
                      tnField(3, "cls", &TnProperty::scope_)};
  }

  TnProperty() = default;
  // A spec text read into a default property.
  explicit TnProperty(const TnString& spec);
  TnProperty(int32_t scope, const TnString& name, const TnString& value);
  // Scope, name and value; the rule is not copied.
  TnProperty(const TnProperty& other);
  // Scope, name and value; this property keeps its own rule.
  TnProperty& operator=(const TnProperty& other);
  TnProperty& operator=(const TnString& value) { return setValue(value); }
  ~TnProperty() override;

  const TnString& name() const { return name_; }
  TnProperty& setName(const TnString& name);
  const TnString& value() const { return value_; }
  TnProperty& setValue(const TnString& value);
  TnProperty& assignValue(const TnString& value) { return setValue(value); }
  int32_t scope() const { return scope_; }
  TnProperty& setScope(int32_t scope);

  // "host" or "global"; "unknown" for any other scope.
  TnString scopeName() const;
  // The scope of a word compared exactly; 0 for any other word.
  TnProperty& setScopeFromName(const TnString& word);
  TnString key() const;
  // Scope from the part before the first ".", name from the part after it.
  TnProperty& setKeyFromText(const TnString& key);

  TnString text() const;
  TnString specText() const;
  // key=value: a value that begins with a rule's kind word attaches that rule; otherwise the
  // first word (quotes dropped) becomes the value of a host or global property. A text without
  // "=" changes nothing.
  void parseSpec(const TnString& text);

  const TnValueRule* rule() const { return rule_.get(); }
  // The property owns the rule from now on (a rule it held before is deleted) and takes the
  // rule's first value, evaluated against no property values.
  TnProperty& setRule(std::unique_ptr<TnValueRule> rule);
  // The rule evaluates the property values (which it may rewrite); true when the property's
  // value changed to the rule's. False without a rule.
  bool evaluateRule(TnStringHash& properties);

 private:
  int32_t scope_ = 0;
  TnString name_;
  TnString value_;
  std::unique_ptr<TnValueRule> rule_;
};

// Properties in order, as workers report them. It owns them; a copy owns copies (without rules).
class TnPropertyList : public TnSpecList<TnPropertyList, TnProperty> {
 public:
  static constexpr int kTypeCode = 91;
  static constexpr const char* kTypeName = "property_list";
};

// Properties by key. It owns its keys and properties; a copy holds copies without rules.
class TnPropertyHash : public TnTypedHash<TnPropertyHash, TnProperty> {
 public:
  static constexpr int kTypeCode = 92;
  static constexpr const char* kTypeName = "property_hash";
};

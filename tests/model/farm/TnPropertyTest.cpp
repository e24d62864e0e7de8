// Properties: their texts and parser, rules that compute the value, the list and the table.
#include "model/farm/TnProperty.h"

#include <gtest/gtest.h>

#include <string>

#include "core/TnStringHash.h"
#include "model/farm/TnActivityRules.h"
#include "model/job/TnReservation.h"
#include "support/TnFormTesting.h"

namespace {

// A quoted value keeps its blanks, while an unquoted one stops at the first blank ("J"). Double
// quotes take backslash escapes and braces yield what is inside them. An empty value or an unknown
// scope still sets the scope and the name but keeps the value.
TEST(TnProperty, SpecTextsParse) {
  struct Case {
    const char* text;
    int32_t scope;
    const char* name;
    const char* value;
  } cases[] = {
      {"host.owner='J Smith'", TN_RESOURCE_HOST, "owner", "J Smith"},
      {"host.owner=J Smith", TN_RESOURCE_HOST, "owner", "J"},
      {"global.site = \"a \\\"b\\\"\"", TN_RESOURCE_GLOBAL, "site", "a \"b\""},
      {"global.list={x, y}", TN_RESOURCE_GLOBAL, "list", "x, y"},
      {"host.empty=", TN_RESOURCE_HOST, "empty", "old"},
      // Only host and global properties read a value.
      {"foo.x=abc", 0, "x", "old"},
      {"scoped.x=abc", 0, "x", "old"},
      // Without "=" nothing changes.
      {"host.x", 3, "before", "old"},
  };
  for (const auto& c : cases) {
    // Each case starts from scope 3, name "before" and value "old", so an expected "old" marks the
    // cases that leave the value alone.
    TnProperty property(3, "before", "old");
    property.parseSpec(TnString(c.text));
    EXPECT_EQ(property.scope(), c.scope) << c.text;
    EXPECT_EQ(str(property.name()), c.name) << c.text;
    EXPECT_EQ(str(property.value()), c.value) << c.text;
    EXPECT_EQ(property.rule(), nullptr) << c.text;
  }
  // Built straight from text, a property with an unknown scope keeps its default value, which is
  // empty.
  EXPECT_EQ(str(TnProperty(TnString("foo.x=abc")).value()), "");
}

TEST(TnProperty, ShortTextsQuoteBlanksAndReadBack) {
  // The values cover blanks, a tab, a newline, the empty string and an embedded "=", and text()
  // must write each one so that parsing gives it back exactly.
  const char* values[] = {"J Smith", "tab\there", "two\nlines", "plain", "", "a=b"};
  for (const char* value : values) {
    for (int32_t scope : {TN_RESOURCE_HOST, TN_RESOURCE_GLOBAL}) {
      const TnProperty property(scope, "owner", value);
      const TnProperty back(property.text());
      EXPECT_EQ(back.scope(), scope) << value;
      EXPECT_EQ(str(back.name()), "owner") << value;
      EXPECT_EQ(str(back.value()), value) << value;
    }
  }
  // A value with a blank is written inside single quotes.
  EXPECT_EQ(str(TnProperty(TN_RESOURCE_HOST, "owner", "J Smith").text()), "host.owner='J Smith'");
  // A scope with no name, such as 7, is written as "unknown".
  EXPECT_EQ(str(TnProperty(7, "x", "v").text()), "unknown.x=v");
  EXPECT_EQ(str(TnProperty(TN_RESOURCE_GLOBAL, "x", "v").specText()), "global.x=v");
}

TEST(TnProperty, ValueThatNamesARuleAttachesItAndTakesItsFirstValue) {
  // "watchdog" names a rule. The value becomes the rule's first value "1", specText writes the
  // rule with 30 where the text gave no number, and text() writes only the current value.
  TnProperty watchdog(TnString("host.idle=watchdog"));
  ASSERT_NE(watchdog.rule(), nullptr);
  EXPECT_EQ(str(watchdog.value()), "1");
  EXPECT_EQ(str(watchdog.specText()), "host.idle=watchdog 30");
  EXPECT_EQ(str(watchdog.text()), "host.idle=1");

  // The "value" rule given no argument leaves the value empty, and specText still writes the blank
  // after the rule name.
  TnProperty constant(TnString("host.mode=value"));
  ASSERT_NE(constant.rule(), nullptr);
  EXPECT_EQ(str(constant.value()), "");
  EXPECT_EQ(str(constant.specText()), "host.mode=value ");

  TnStringHash properties;
  // insertCopy takes the value and then the key. With last_activity at 1801 the watchdog changes
  // the value to "0" and reports true. A second call makes no change and reports false, and a
  // property with no rule always reports false.
  properties.insertCopy(new TnString("1801"), TnString("last_activity"));
  EXPECT_TRUE(watchdog.evaluateRule(properties));
  EXPECT_EQ(str(watchdog.value()), "0");
  EXPECT_FALSE(watchdog.evaluateRule(properties));
  EXPECT_FALSE(TnProperty().evaluateRule(properties));

  // A new rule replaces the old one and sets the value at once.
  watchdog.setRule(std::make_unique<TnValueRule>(TnString("on")));
  // setRule applies the new rule at once, so the value is "on" before any evaluation.
  EXPECT_EQ(str(watchdog.value()), "on");
  // Copies and assignments carry no rule; the target keeps its own.
  EXPECT_EQ(TnProperty(watchdog).rule(), nullptr);
  // Assignment copies the value "on", but the target keeps its own "value" rule.
  constant = watchdog;
  EXPECT_EQ(str(constant.rule()->kindName()), "value");
  EXPECT_EQ(str(constant.value()), "on");
}

TEST(TnProperty, ScopesAndKeys) {
  TnProperty property;
  // The key is the scope name, a dot and the name, so a default property gives "unknown." with an
  // empty name.
  EXPECT_EQ(str(property.key()), "unknown.");
  // Only the first dot separates the scope, so "a.b" stays whole as the name.
  property.setKeyFromText(TnString("global.a.b"));
  EXPECT_EQ(property.scope(), TN_RESOURCE_GLOBAL);
  EXPECT_EQ(str(property.name()), "a.b");
  EXPECT_EQ(str(property.key()), "global.a.b");
  // Only host and global are accepted. Any other word gives scope 0, including "scoped", "Host"
  // with a capital and the empty word.
  for (const char* word : {"unlimited", "scoped", "license", "Host", ""}) {
    EXPECT_EQ(property.setScopeFromName(TnString(word)).scope(), 0) << word;
  }
  // TN_RESOURCE_SCOPED is a valid scope value, but a property has no name for it.
  EXPECT_EQ(str(property.setScope(TN_RESOURCE_SCOPED).scopeName()), "unknown");
}

TEST(TnPropertyList, ParseFindAndTexts) {
  TnPropertyList list;
  // The trailing comma adds no entry. The watchdog's 10 replaces the default 30 in the long text,
  // while the short text shows the computed value "1".
  list.parse(TnString("host.owner='J Smith',global.owner=x,host.idle=watchdog 10,"));
  ASSERT_EQ(list.count(), 3);
  // find matches the name alone and returns the first entry, so "owner" finds the host entry at 0
  // and not the global one.
  EXPECT_EQ(list.find(TnString("owner")), list.at(0));
  EXPECT_EQ(list.find(TnString("idle")), list.at(2));
  EXPECT_EQ(list.find(TnString("none")), nullptr);
  EXPECT_EQ(str(list.text()), "host.owner='J Smith',global.owner=x,host.idle=1");
  EXPECT_EQ(str(list.longText()), "host.owner='J Smith',global.owner=x,host.idle=watchdog 10");
  // Parsing an empty text clears the list.
  list.parse(TnString());
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(str(list.longText()), "");
}

TEST(TnPropertyHash, CopiesHoldEveryEntryWithoutRules) {
  TnPropertyHash table;
  table.insertCopy(new TnProperty(TnString("host.idle=watchdog 10")), TnString("host.idle"));
  table.insertCopy(new TnProperty(TN_RESOURCE_GLOBAL, "site", "north"), TnString("global.site"));
  TnPropertyHash copy;
  // The copy is made by assignment to a table that already exists.
  copy = table;
  ASSERT_EQ(copy.count(), 2);
  const TnProperty* idle = copy.find("host.idle");
  ASSERT_NE(idle, nullptr);
  // The copied entry has no rule but keeps the value "1" that its rule computed before the copy.
  EXPECT_EQ(idle->rule(), nullptr);
  EXPECT_EQ(str(idle->value()), "1");
  EXPECT_EQ(str(copy.find("global.site")->value()), "north");
}

}  // namespace

/*
 * Checks that makeFilter splits a value into fields at tabs, commas and line feeds, dropping empty
 * pieces but keeping spaces, and that each filter it builds is named after its key, has sign '='
 * and no negation. A value of separators alone still gives a filter with no fields, while an empty
 * value gives none at all.
 */
#include "api/TnQueryFilters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TnFormTesting.h"

namespace {

std::vector<std::string> fieldsOf(const TnFilter& filter) {
  std::vector<std::string> out;
  for (int i = 0; i < filter.fields().count(); ++i) {
    const TnField& field = *filter.fields().at(i);
    out.push_back((field.sign() != 0 ? std::string(1, field.sign()) : std::string()) +
                  str(field.name()));
  }
  return out;
}

TEST(MakeFilter, WordsBetweenTabsCommasAndLineFeeds) {
  const struct {
    std::string values;
    std::vector<std::string> fields;
  } cases[] = {
      {",,a,\tb\n", {"a", "b"}},
      {">5", {">5"}},
      {"1 2,~x", {"1 2", "~x"}},
      {"\n\t,", {}},
  };
  for (const auto& c : cases) {
    const auto filter = makeFilter(tn("id"), tn(c.values));
    ASSERT_NE(filter, nullptr) << c.values;
    EXPECT_EQ(str(filter->name()), "id");
    EXPECT_EQ(filter->sign(), '=');
    EXPECT_FALSE(filter->neg());
    EXPECT_EQ(fieldsOf(*filter), c.fields) << c.values;
  }
  EXPECT_EQ(makeFilter(tn("id"), TnString()), nullptr);
  // A leading '>' becomes the field's sign, so the name keeps only "5".
  EXPECT_EQ(str(makeFilter(tn("id"), tn(">5"))->fields().at(0)->name()), "5");
}

}  // namespace

// Every record of the farm layer's factory list passes the shared record tests; the records that
// travel only inside others pass the same round trips. The factory builds each code that
// arrives as content, and none of those that travel nested.
#include <memory>
#include <string>
#include <type_traits>

#include "model/farm/TnFarmTypes.h"
#include "model/farm/TnValueRule.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Farm, TnRecordContract, TnTestTypes<TnFarmTypes>, TnRecordTypeNames);

namespace {

// Value rules share the state's type name, so they are named apart here.
struct TnNestedFarmRecordNames {
  template <class R>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<R, TnValueRule>) return "value_rule";
    return R::kTypeName;
  }
};

using TnNestedFarmRecords =
    testing::Types<TnState, TnResource, TnProperty, TnVariableIdList, TnValueRule>;
INSTANTIATE_TYPED_TEST_SUITE_P(FarmNested, TnNestedRecordContract, TnNestedFarmRecords,
                               TnNestedFarmRecordNames);

TEST(TnFarmFactory, BuildsEveryCodeThatArrivesAsContent) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {9, "host"},           {11, "resource_list"}, {12, "host_list"},    {67, "resource_hash"},
      {91, "property_list"}, {92, "property_hash"}, {130, "variable_id"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TnPack> record(createObject(c.code));
    ASSERT_NE(record, nullptr) << c.code;
    EXPECT_EQ(record->typeCode(), c.code);
    TnString name;
    EXPECT_STREQ(record->typeName(name).cStr(), c.name);
  }
  // State (whose code value rules share), resource, property and variable id list travel nested.
  for (int code : {8, 10, 90, 131}) EXPECT_FALSE(isRegisteredType(code)) << code;
}

}  // namespace

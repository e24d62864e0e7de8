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
    testing::Types<TnState, TnResource, TnProperty, TnVariableIdList, TnValueRule, TnGroupAccess,
                   TnGroupAccessList, TnPassword, TnPasswordList, TnJobIdHash, TnFaultList>;
INSTANTIATE_TYPED_TEST_SUITE_P(FarmNested, TnNestedRecordContract, TnNestedFarmRecords,
                               TnNestedFarmRecordNames);

TEST(TnFarmFactory, BuildsEveryCodeThatArrivesAsContent) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {9, "host"},           {11, "resource_list"},
      {12, "host_list"},     {67, "resource_hash"},
      {69, "bump_command"},  {91, "property_list"},
      {92, "property_hash"}, {93, "request"},
      {94, "request_list"},  {95, "access"},
      {96, "access_list"},   {130, "variable_id"},
      {133, "post"},         {134, "post_list"},
      {152, "subscription"}, {153, "subscription_list"},
      {169, "order"},        {171, "sync"},
      {172, "supe"},         {173, "supe_list"},
      {181, "host_stats"},   {188, "result"},
      {189, "admin_order"},  {190, "admin_result"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TnPack> record(createObject(c.code));
    ASSERT_NE(record, nullptr) << c.code;
    EXPECT_EQ(record->typeCode(), c.code);
    TnString name;
    EXPECT_STREQ(record->typeName(name).cStr(), c.name);
  }
  // State (whose code value rules share), resource, property, variable id list, group access,
  // password, job id table and fault list records travel nested.
  for (int code : {8, 10, 90, 101, 102, 131, 174, 182, 183, 186, 187}) {
    EXPECT_FALSE(isRegisteredType(code)) << code;
  }
}

}  // namespace

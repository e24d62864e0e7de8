// Every record of the farm layer's factory list passes the shared record tests; the records that
// travel only inside others pass the same round trips. The factory builds each code that
// arrives as content, and none of those that travel nested.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "model/farm/TnActivityRules.h"
#include "model/farm/TnFarmTypes.h"
#include "model/farm/TnValueRule.h"
#include "model/farm/TnWeekcalendarRule.h"
#include "support/TnNestedRecordContract.h"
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

// What a new record shows: both forms, and what it keeps outside them.
std::string shown(const TnPack& record) {
  const std::vector<unsigned char> bytes = packed(record);
  return textOf(record) + std::string(bytes.begin(), bytes.end());
}
std::string shown(const TnHost& host) {
  return textOf(host) + std::to_string(host.firstLocalValue()) + " " +
         std::to_string(host.secondLocalValue());
}
std::string shown(const TnValueRule& rule) { return textOf(rule) + str(rule.formText()); }
std::string shown(const TnScreensaverRule& rule) {
  return shown(static_cast<const TnValueRule&>(rule)) + std::to_string(rule.notedTime().value());
}
std::string shown(const TnLoadmonitorRule& rule) {
  return shown(static_cast<const TnValueRule&>(rule)) + std::to_string(rule.notedTime().value());
}
std::string shown(TnWeekcalendarRule& rule) {
  return shown(static_cast<const TnValueRule&>(rule)) + str(rule.dumpText());
}

// A new record built over memory full of one byte and over memory full of another shows the
// same: no member is left to what the memory held.
template <class R>
void expectNoMemberLeftUnset() {
  alignas(R) unsigned char zeros[sizeof(R)];
  alignas(R) unsigned char pattern[sizeof(R)];
  std::memset(zeros, 0, sizeof zeros);
  std::memset(pattern, 0xa5, sizeof pattern);
  // Default-initialised, as a declaration without braces makes them.
  R* overZeros = new (zeros) R;
  R* overPattern = new (pattern) R;
  EXPECT_EQ(shown(*overPattern), shown(*overZeros)) << R::kTypeName;
  overZeros->~R();
  overPattern->~R();
}

TEST(TnFarmRecords, NewRecordsSetEveryMember) {
  expectNoMemberLeftUnset<TnHost>();
  expectNoMemberLeftUnset<TnState>();
  expectNoMemberLeftUnset<TnResource>();
  expectNoMemberLeftUnset<TnProperty>();
  expectNoMemberLeftUnset<TnVariableId>();
  expectNoMemberLeftUnset<TnValueRule>();
  expectNoMemberLeftUnset<TnScreensaverRule>();
  expectNoMemberLeftUnset<TnWatchdogRule>();
  expectNoMemberLeftUnset<TnLoadmonitorRule>();
  expectNoMemberLeftUnset<TnWeekcalendarRule>();
}

}  // namespace

// The object factory as a whole, with every layer's records entered: it builds exactly the codes
// that may arrive as a message's content, each a record of its code and name that survives both
// forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/TnObjectFactory.h"
#include "support/TnFormTesting.h"

namespace {

struct Entry {
  int code;
  const char* name;
};

// clang-format off
const Entry kEntries[] = {
    {1, "job"},                {4, "subjob"},            {5, "job_list"},
    {9, "host"},               {11, "resource_list"},    {12, "host_list"},
    {14, "work"},              {15, "work_list"},        {16, "event"},
    {17, "event_list"},        {18, "job_id_list"},      {19, "job_id"},
    {21, "filter_list"},       {24, "query"},            {25, "assignment"},
    {26, "assignment_list"},   {28, "reservation_list"}, {30, "command"},
    {32, "status_tally"},      {33, "time"},             {34, "history"},
    {35, "history_list"},      {36, "log"},              {37, "log_list"},
    {38, "data_table"},        {39, "data_table_list"},  {43, "report"},
    {45, "duty_list"},         {47, "callback_list"},    {48, "modify_command"},
    {50, "config"},            {51, "config_list"},      {52, "error"},
    {54, "option_list"},       {55, "string_list"},      {56, "string_hash"},
    {59, "work_id"},           {60, "work_id_list"},     {62, "domain"},
    {63, "host_name"},         {64, "host_name_list"},   {67, "resource_hash"},
    {69, "bump_command"},      {91, "property_list"},    {92, "property_hash"},
    {93, "request"},           {94, "request_list"},     {95, "access"},
    {96, "access_list"},       {105, "file"},            {119, "file_list"},
    {120, "variable"},         {121, "variable_list"},   {130, "variable_id"},
    {132, "operation_id_list"},{133, "post"},            {134, "post_list"},
    {152, "subscription"},     {153, "subscription_list"},{155, "macaddress"},
    {169, "order"},            {170, "intro"},           {171, "sync"},
    {172, "supe"},             {173, "supe_list"},       {175, "err"},
    {176, "int_hash"},         {181, "host_stats"},      {188, "result"},
    {189, "admin_order"},      {190, "admin_result"},    {197, "callback_id"},
    {198, "callback_id_list"},
};
// clang-format on

// Codes whose records are still being written elsewhere: checked like the others once they are
// entered, and taken off this list then. The job layer's assignments, history, logs, data tables
// and reports; the duty list of the hosts' duties; the farm's operation selection.
const int kNotYetEntered[] = {25, 26, 34, 35, 36, 37, 38, 39, 43, 45, 132};

bool notYetEntered(int code) {
  return std::find(std::begin(kNotYetEntered), std::end(kNotYetEntered), code) !=
         std::end(kNotYetEntered);
}

TEST(TnRecordFactory, HoldsExactlyTheContentCodes) {
  ASSERT_EQ(std::size(kEntries), 73u);
  std::vector<int> expected;
  for (const Entry& entry : kEntries) expected.push_back(entry.code);
  for (int code = 0; code < 4096; ++code) {
    const bool listed = std::find(expected.begin(), expected.end(), code) != expected.end();
    if (listed && notYetEntered(code) && !isRegisteredType(code)) continue;
    EXPECT_EQ(isRegisteredType(code), listed) << code;
  }
}

TEST(TnRecordFactory, EveryCodeBuildsItsRecordThatSurvivesBothForms) {
  for (const Entry& entry : kEntries) {
    if (notYetEntered(entry.code) && !isRegisteredType(entry.code)) continue;
    std::unique_ptr<TnPack> record(createObject(entry.code));
    ASSERT_NE(record, nullptr) << entry.code;
    EXPECT_EQ(record->typeCode(), entry.code);
    TnString name;
    EXPECT_EQ(str(record->typeName(name)), entry.name);
    const std::vector<unsigned char> bytes = packed(*record);
    std::unique_ptr<TnPack> fromBinary(createObject(entry.code));
    ASSERT_EQ(readBinary(*fromBinary, bytes), kReadOk) << entry.name;
    EXPECT_EQ(packed(*fromBinary), bytes) << entry.name;
    std::unique_ptr<TnPack> fromText(createObject(entry.code));
    ASSERT_EQ(readRecordText(*fromText, textOf(*record)), kReadOk) << entry.name;
    EXPECT_EQ(packed(*fromText), bytes) << entry.name;
  }
}

}  // namespace

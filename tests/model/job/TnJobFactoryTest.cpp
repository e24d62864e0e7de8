// The job layer's records in the object factory, and what they make of input that lies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/TnObjectFactory.h"
#include "model/job/TnCallback.h"
#include "model/job/TnEvent.h"
#include "model/job/TnStatusTally.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnVariable.h"
#include "support/TnFormTesting.h"

namespace {

// Every code in the table must come back from createObject as a record whose typeCode and typeName
// match the row, so a reply of that type can be decoded.
TEST(TnJobFactory, BuildsEveryCodeThatArrivesAsContent) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {1, "job"},
      {4, "subjob"},
      {5, "job_list"},
      {14, "work"},
      {15, "work_list"},
      {16, "event"},
      {17, "event_list"},
      {18, "job_id_list"},
      {19, "job_id"},
      {21, "filter_list"},
      {24, "query"},
      {25, "assignment"},
      {26, "assignment_list"},
      {30, "command"},
      {32, "status_tally"},
      {33, "time"},
      {34, "history"},
      {35, "history_list"},
      {36, "log"},
      {37, "log_list"},
      {38, "data_table"},
      {39, "data_table_list"},
      {43, "report"},
      {47, "callback_list"},
      {48, "modify_command"},
      {59, "work_id"},
      {60, "work_id_list"},
      {113, "job_graph"},
      {120, "variable"},
      {121, "variable_list"},
      {197, "callback_id"},
      {198, "callback_id_list"},
  };
  for (const auto& c : cases) {
    // unique_ptr frees each record, and the ASSERT stops the case before a null would be
    // dereferenced.
    std::unique_ptr<TnPack> record(createObject(c.code));
    ASSERT_NE(record, nullptr) << c.code;
    EXPECT_EQ(record->typeCode(), c.code);
    TnString name;
    EXPECT_EQ(str(record->typeName(name)), c.name);
  }
  // Records that travel only inside others have no entry.
  for (int code : {2, 6, 20, 22, 23, 42, 46, 70, 111, 112, 114, 115, 116, 122, 186, 187})
    EXPECT_FALSE(isRegisteredType(code)) << code;
}

// Each case's bytes hold fields that contradict one another. Reading must still report kReadOk and
// leave id, status and host at the values in the row, with pid at -1 in every case.
TEST(TnJobFactory, LyingBinaryInputLeavesDefinedRecords) {
  struct Case {
    const char* what;
    const char* bytes;
    int32_t id;
    int32_t status;
    const char* host;
  } cases[] = {
      {"a string longer than the input", "0001 0001 00000005 0003 0003 7fffffff 6e31", 5, 0, ""},
      {"a negative string length", "0003 0003 ffffffff 0001 0001 00000005", 0, 0, ""},
      {"a status that claims to be a time",
       "0004 0004 00000021 00000008 0001 0001 00000150 0001 0001 00000005", 0, 0, ""},
      {"a status longer than the record",
       "0004 0004 00000002 00000100 0001 0001 00000150 0001 0001 00000005", 0, 0, ""},
      {"a status whose value is cut short", "0004 0004 00000002 00000006 0001 0001 0000 0001", 0, 0,
       ""},
      {"a value of the wrong kind", "0001 0003 00000001 39 0003 0003 00000001 78", 0, 0, "x"},
      {"a kind that does not exist", "0001 0001 00000005 0003 0007 00000001 78", 5, 0, ""},
      {"nested statuses",
       "0004 0004 00000002 0000001c 0004 0004 00000002 00000008"
       "0001 0001 00000150 0001 0001 00000110",
       0, 0x110, ""},
      {"trailing bytes", "0001 0001 00000005 0001 00", 5, 0, ""},
  };
  for (const auto& c : cases) {
    TnSubjob subjob;
    // Every case is read behind the same leading header bytes.
    EXPECT_EQ(readBinary(subjob, std::string("00000001") + c.bytes), kReadOk) << c.what;
    EXPECT_EQ(subjob.id(), c.id) << c.what;
    // In the nested case the subjob ends with the status the row gives, so nesting does not make
    // the read fail.
    EXPECT_EQ(subjob.status().value(), c.status) << c.what;
    EXPECT_EQ(str(subjob.host()), c.host) << c.what;
    EXPECT_EQ(subjob.pid(), -1) << c.what;
  }
}

TEST(TnJobFactory, LyingTextInputLeavesDefinedRecords) {
  // A non-numeric id reads as 0, and a lastupdate given as a bare number instead of a nested
  // record leaves the time at 0. The read still succeeds with markup inside the ready field.
  TnCallback callback;
  EXPECT_EQ(readRecordText(callback,
                           "<version>1</version>\n<object type = 'callback'>\n"
                           "\t<id>x</id>\n\t<lastupdate>7</lastupdate>\n"
                           "\t<ready><b>1</b></ready>\n</object>"),
            kReadOk);
  EXPECT_EQ(callback.id(), 0);
  EXPECT_EQ(callback.lastupdate().value(), 0);
  TnVariable variable;
  EXPECT_EQ(readRecordText(variable,
                           "<version>1</version>\n<object type = 'variable'>\n"
                           "\t<last_update>\n\t\t<object type = 'status'>\n"
                           "\t\t\t<value>12</value>\n\t\t\t<object type = 'time'>\n"
                           "\t\t\t</object>\n\t\t</object>\n\t</last_update>\n"
                           "\t<cls>\n\t\t<object type = 'x'>\n\t\t</object>\n\t</cls>\n"
                           "</object>"),
            kReadOk);
  // The text form reads a nested record by its field's name whatever type it claims.
  EXPECT_EQ(variable.lastUpdate().value(), 12);
  // A nested record claiming type 'x' in the cls field leaves cls at 0.
  EXPECT_EQ(variable.cls(), 0);
  TnStatusTally tally;
  EXPECT_EQ(readRecordText(tally,
                           "<version>1</version>\n<object type = 'status_tally'>\n"
                           "\t<running>99999999999</running>\n\t<failed>-</failed>\n"
                           "</object>"),
            kReadOk);
  // A count beyond int32 clamps to INT32_MAX, and "-" reads as 0.
  EXPECT_EQ(tally.running(), INT32_MAX);
  EXPECT_EQ(tally.failed(), 0);
  TnEvent event;
  // The closing tag lacks its '>', so the whole text is reported malformed.
  EXPECT_EQ(readRecordText(event,
                           "<version>1</version>\n<object type = 'event'>\n"
                           "\t<name>a<b/></name>\n</object"),
            kReadMalformedText);
  // Even after the malformed read, the event gives a defined trigger text.
  EXPECT_EQ(str(event.toTriggerText()), "-");
}

}  // namespace

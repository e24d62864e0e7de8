// Orders and administration orders: the forms of a new order, the text form that reads back, and
// the tags that the administration order repeats with other kinds.
#include "model/farm/TnOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TnFormTesting.h"

namespace {

// The three fields after the version word: tag 1 nests an empty list of code 0x15 (21, filter_list
// in the factory's table) whose length 8 covers its count field, tag 2 is the empty text with
// length 0, and tag 3 is the action 0.
const char* const kNewOrderFields =
    "0001 0004 00000015 00000008 0001 0001 00000000"
    "0002 0003 00000000"
    "0003 0001 00000000";

TEST(TnOrder, NewOrderWritesTheFiltersTheTextAndTheAction) {
  // The version word 00000001 comes first, so a new order packs as the version followed by exactly
  // those three fields.
  EXPECT_EQ(packed(TnOrder()), hex(std::string("00000001") + kNewOrderFields));
  // The text form nests the filter list under its own element, writes the empty text as an empty
  // element and writes the action as a number.
  EXPECT_EQ(textOf(TnOrder()),
            "<version>1</version>\n<object type = 'order'>\n"
            "\t<filter_list>\n\t\t<object type = 'filter_list'>\n\t\t</object>\n\t</filter_list>\n"
            "\t<text></text>\n\t<action>0</action>\n</object>");
}

TEST(TnOrder, TextFormReadsBack) {
  // The constructor's argument is the action, which reads back as 5 below.
  TnOrder order(5);
  order.setText("render1");
  // One filter makes the list non-empty, so the round trip has to carry a nested object and not
  // only the two plain fields.
  order.filterList().append(new TnFilter(TnString("name"), TnString("render1")));
  TnOrder back;
  ASSERT_EQ(readRecordText(back, textOf(order)), kReadOk);
  EXPECT_EQ(str(back.text()), "render1");
  EXPECT_EQ(back.action(), 5);
  ASSERT_EQ(back.filterList().count(), 1);
  // Comparing the packed bytes checks every field at once, the filter's own fields included, after
  // the text round trip.
  EXPECT_EQ(packed(back), packed(order));

  // The copy constructor carries the text, the action and the filter list.
  const TnOrder copy(order);
  EXPECT_EQ(str(copy.text()), "render1");
  EXPECT_EQ(copy.action(), 5);
  EXPECT_EQ(copy.filterList().count(), 1);
}

TEST(TnAdminOrder, RepeatedTagsReachTheirOwnMembers) {
  TnAdminOrder order(4);
  order.setText("g");
  order.setValue(7);
  order.setUserName("ann");
  const std::vector<unsigned char> bytes = packed(order);
  // The order's three fields come first (the filter list, the text "g" with length 1 and the
  // action 4). Then tags 2 and 3 repeat with the value 7 as an integer and "ann" as a three-byte
  // string, and tags 4 to 9 follow. Tag 5 nests an empty list of code 0x37 (55, string_list) and
  // tag 8 nests one of code 0x33 (51, config_list).
  EXPECT_EQ(bytes, hex("00000001"
                       "0001 0004 00000015 00000008 0001 0001 00000000"
                       "0002 0003 00000001 67"
                       "0003 0001 00000004"
                       "0002 0001 00000007"
                       "0003 0003 00000003 616e6e"
                       "0004 0003 00000000"
                       "0005 0004 00000037 00000008 0001 0001 00000000"
                       "0006 0003 00000000"
                       "0007 0003 00000000"
                       "0008 0004 00000033 00000008 0001 0001 00000000"
                       "0009 0003 00000000"));
  TnAdminOrder back;
  // The reader has to send the second tag 2 and tag 3 to the value and the user name instead of
  // overwriting the text and the action, which the checks below confirm.
  ASSERT_EQ(readBinary(back, bytes), kReadOk);
  EXPECT_EQ(str(back.text()), "g");
  EXPECT_EQ(back.action(), 4);
  EXPECT_EQ(back.value(), 7);
  EXPECT_EQ(str(back.userName()), "ann");
  // The tag 8 field was an empty config_list, so the config reads back empty.
  EXPECT_EQ(back.config().count(), 0);
}

TEST(TnAdminOrder, TextWithoutUserListLeavesTheList) {
  TnAdminOrder order;
  // The user list holds an entry before the read, so the test can show whether reading clears
  // members that the text leaves out.
  order.userList().append(new TnString("ann"));
  ASSERT_EQ(readRecordText(order,
                           "<version>1</version>\n<object type = 'admin_order'>\n"
                           "\t<method>add</method>\n</object>"),
            kReadOk);
  // The text sets only the method. The user entry added above survives, so a member with no
  // element in the text keeps its current contents.
  EXPECT_EQ(str(order.method()), "add");
  ASSERT_EQ(order.userList().count(), 1);
  EXPECT_EQ(str(*order.userList().at(0)), "ann");
}

}  // namespace

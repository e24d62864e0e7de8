/*
 * Checks the subjob record in its packed and text forms, its defaults, a partial read into a
 * filled record, and how reading a list adds to it. Nested values such as status, address, MAC
 * address and times are written inside the record as their own version-1 documents. Strings are
 * written as a length followed by their bytes.
 */
#include "model/job/TnSubjob.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TnFormTesting.h"

namespace {

// Sets only id 3, pid 42, host "n1" and the running status, so the documents below also show how
// every other field is written by default.
TnSubjob runningSubjob() {
  TnSubjob subjob;
  subjob.setId(3).setPid(42).setHost("n1").setStatus(TnStatus(TN_STATUS_RUNNING));
  return subjob;
}

// The time of last change is written eleventh, between count (tag 11) and seq (tag 12).
TEST(TnSubjob, BinaryDocument) {
  // A string entry has kind 3, a length and the bytes: host "n1" is length 2, then 6e31. A nested
  // entry has kind 4, a number, the byte length 8 and the nested document, whose value here is 0
  // except for the status's 0x150.
  EXPECT_EQ(packed(runningSubjob()),
            hex("00000001"
                "0001 0001 00000003"                              // id
                "0002 0001 0000002a"                              // pid
                "0003 0003 00000002 6e31"                         // host
                "0004 0004 00000002 00000008 0001 0001 00000150"  // status
                "0005 0004 0000000d 00000008 0001 0001 00000000"  // address
                "0007 0003 00000000"                              // data
                "0008 0003 00000000"                              // result
                "0009 0004 0000009b 00000008 0001 0003 00000000"  // mac_address
                "000a 0001 00000000"                              // retry
                "000b 0001 00000000"                              // count
                "0006 0004 00000021 00000008 0001 0001 00000000"  // last_update
                "000c 0001 00000000"                              // seq
                "000d 0004 00000021 00000008 0001 0001 00000000"  // time_start
                "000e 0004 00000021 00000008 0001 0001 00000000"  // time_complete
                ));
}

TEST(TnSubjob, TextDocument) {
  const TnSubjob subjob = runningSubjob();
  EXPECT_EQ(textOf(subjob),
            "<version>1</version>\n"
            "<object type = 'subjob'>\n"
            "\t<id>3</id>\n"
            "\t<pid>42</pid>\n"
            "\t<host>n1</host>\n"
            "\t<status>\n"
            "\t\t<object type = 'status'>\n"
            "\t\t\t<value>336</value>\n"
            "\t\t</object>\n"
            "\t</status>\n"
            "\t<address>\n"
            "\t\t<object type = 'address'>\n"
            "\t\t\t<value>0</value>\n"
            "\t\t</object>\n"
            "\t</address>\n"
            "\t<data></data>\n"
            "\t<result></result>\n"
            "\t<mac_address>\n"
            "\t\t<object type = 'macaddress'>\n"
            "\t\t\t<value></value>\n"
            "\t\t</object>\n"
            "\t</mac_address>\n"
            "\t<retry>0</retry>\n"
            "\t<count>0</count>\n"
            "\t<last_update>\n"
            "\t\t<object type = 'time'>\n"
            "\t\t\t<value>0</value>\n"
            "\t\t</object>\n"
            "\t</last_update>\n"
            "\t<seq>0</seq>\n"
            "\t<time_start>\n"
            "\t\t<object type = 'time'>\n"
            "\t\t\t<value>0</value>\n"
            "\t\t</object>\n"
            "\t</time_start>\n"
            "\t<time_complete>\n"
            "\t\t<object type = 'time'>\n"
            "\t\t\t<value>0</value>\n"
            "\t\t</object>\n"
            "\t</time_complete>\n"
            "</object>");
  TnSubjob back;
  // Reading the text back restores the host and the running status.
  ASSERT_EQ(readRecordText(back, textOf(subjob)), kReadOk);
  EXPECT_EQ(str(back.host()), "n1");
  EXPECT_TRUE(back.isRunning());
}

// A new subjob has id 0, pid -1 and status none, which counts as done, and an unset address.
TEST(TnSubjob, DefaultsAndPartialInput) {
  const TnSubjob fresh;
  EXPECT_EQ(fresh.id(), 0);
  EXPECT_EQ(fresh.pid(), -1);
  EXPECT_TRUE(fresh.isNone());
  EXPECT_TRUE(fresh.isDone());
  EXPECT_TRUE(fresh.address().isUnset());
  // Only tags 1 and 6 arrive: the rest keeps what it held.
  TnSubjob subjob = runningSubjob();
  // The tags arrive out of order, tag 6 before tag 1, and each still lands in its own field:
  // last_update's nested value is 0x64 = 100 and the id is 9.
  ASSERT_EQ(readBinary(subjob,
                       "00000001 0006 0004 00000021 00000008 0001 0001 00000064"
                       "0001 0001 00000009"),
            kReadOk);
  EXPECT_EQ(subjob.id(), 9);
  EXPECT_EQ(subjob.lastUpdate().value(), 100);
  EXPECT_EQ(subjob.pid(), 42);
  EXPECT_EQ(str(subjob.host()), "n1");
  // Here 42 modulo 5 is 2.
  EXPECT_EQ(subjob.pidModulo(5), 2);
  // A length of 0 leaves the host empty, whatever the text passed.
  EXPECT_EQ(str(subjob.setHost("abc", 0).host()), "");
}

// Reading a list adds the incoming elements after those already present rather than replacing
// them: 2 + 1 gives 3, in order.
TEST(TnSubjobList, ReadingAppends) {
  TnSubjobList list;
  list.append(new TnSubjob(runningSubjob()));
  list.append(new TnSubjob());
  TnSubjobList incoming;
  incoming.append(new TnSubjob(TnSubjob().setId(7)));
  ASSERT_EQ(readBinary(list, incoming.toBinary()), kReadOk);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.at(0)->id(), 3);
  EXPECT_EQ(list.at(2)->id(), 7);
  // An empty list is written as its count alone, 0 under tag 1.
  EXPECT_EQ(packed(TnSubjobList()), hex("00000001 0001 0001 00000000"));
}

}  // namespace

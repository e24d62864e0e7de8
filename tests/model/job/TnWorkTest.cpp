/*
 * Checks a work item's defaults, its id text, its setters, and the order of its eighteen tags in
 * the packed form. Also checks that a work list copies its elements deeply and how reading stops
 * at an element of the wrong kind.
 */
#include "model/job/TnWork.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TnFormTesting.h"

namespace {

TEST(TnWork, WorkIdTextAndDefaults) {
  const TnWork fresh;
  // The id text is "pid:name"; a default item has pid -1 and an empty name.
  EXPECT_EQ(str(fresh.workIdText()), "-1:");
  EXPECT_TRUE(fresh.isNone());
  EXPECT_TRUE(fresh.isDone());
  EXPECT_EQ(fresh.subId(), -1);
  EXPECT_EQ(fresh.id(), -1);
  TnWork work;
  work.setPid(42).setName("7");
  EXPECT_EQ(str(work.workIdText()), "42:7");
  EXPECT_EQ(str(work.setName("abc", 0).name()), "");
  EXPECT_EQ(str(work.setData("abcdef", 3).data()), "abc");
  EXPECT_EQ(work.pidModulo(5), 2);
  // The sign follows the C++ remainder: -7 % 4 is -3.
  EXPECT_EQ(work.setPid(-7).pidModulo(4), -3);
  EXPECT_TRUE(work.setStatus(TnStatus(TN_STATUS_PENDING)).isPending());
  EXPECT_TRUE(work.isActive());
  EXPECT_FALSE(work.isAssigned());
}

// Every tag is written, in plain order from 1 to 18, even for an item with only a name and an
// address set.
TEST(TnWork, WritesTagsOneToEighteenInOrder) {
  TnWork work;
  work.setName("a").setAddress(TnAddress(TnString("10.0.0.5")));
  EXPECT_EQ(fieldTags(packedFields(work)),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(TnWorkList, CopiesAndWrongElements) {
  TnWorkList list;
  for (int i = 0; i < 3; ++i) list.append(new TnWork(TnWork().setName("w").setSeq(i)));
  auto* source = new TnWorkList(list);
  TnWorkList copy;
  // Copy assignment duplicates the elements, so deleting the source leaves the copy whole.
  // Assigning the list to itself keeps all 3.
  copy = *source;
  delete source;
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(copy.at(2)->seq(), 2);
  const TnWorkList& same = copy;
  copy = same;
  EXPECT_EQ(copy.count(), 3);
  // An element that claims to be a subjob stays a default work item, and ends the reading.
  TnWorkList read;
  // The header announces two elements; the read still succeeds but yields a single default item.
  ASSERT_EQ(readBinary(read,
                       "00000001 0001 0001 00000002"
                       "000a 0004 00000004 00000008 0001 0001 00000009"
                       "000a 0004 0000000e 00000008 000f 0001 00000009"),
            kReadOk);
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read.at(0)->seq(), 0);
}

}  // namespace

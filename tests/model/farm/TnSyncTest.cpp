// Supervisor, host statistics and sync records: the defaults their forms carry, and the job id
// table whose copy keeps every entry at its slot.
#include "model/farm/TnSync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/farm/TnHostStats.h"
#include "model/farm/TnSupe.h"
#include "support/TnFormTesting.h"

namespace {

// Compares the whole packed form of a default supervisor with the expected hex, byte for byte, so
// a changed default, a moved field or an added field each fail here.
TEST(TnSupe, NewSupervisorWritesItsDefaults) {
  EXPECT_EQ(packed(TnSupe()), hex("00000001"
                                  "0001 0003 00000000"
                                  "0002 0004 0000000d 00000008 0001 0001 00000000"
                                  "0003 0004 00000008 00000008 0001 0001 00000000"
                                  "0004 0001 00000000"
                                  "0005 0001 ffffffff"
                                  "0006 0004 00000021 00000008 0001 0001 00000000"
                                  "0007 0001 00000000"
                                  "0008 0003 00000000"
                                  "0009 0003 00000000"));
}

// Pins the packed form of default host statistics exactly, the same way as the supervisor above; a
// new field or changed default breaks the comparison.
TEST(TnHostStats, NewStatisticsWriteAnEmptyAddressAndSixZeros) {
  EXPECT_EQ(packed(TnHostStats()), hex("00000001"
                                       "0001 0004 0000009b 00000008 0001 0003 00000000"
                                       "0002 0001 00000000 0003 0001 00000000"
                                       "0004 0001 00000000 0005 0001 00000000"
                                       "0006 0001 00000000 0007 0001 00000000"));
}

TEST(TnSync, NewSyncWritesEmptyListsAndZerosAndReadsBack) {
  const TnSync sync;
  // Checks only which tags are written and in what order, not their bytes: a missing, extra or
  // reordered tag fails even while every value stays zero.
  EXPECT_EQ(fieldTags(packedFields(sync)),
            (std::vector<int>{1, 2, 10, 11, 12, 14, 15, 16, 17, 18, 20, 21}));
  EXPECT_EQ(sync.serverId(), 0);
  EXPECT_EQ(sync.maxJobid(), 0);
  EXPECT_EQ(sync.content(), 0);
  EXPECT_EQ(sync.mode(), 0);
  TnSync back;
  // ASSERT stops the test if reading fails, so the round-trip checks below never run on a
  // half-read object.
  ASSERT_EQ(readBinary(back, packed(sync)), kReadOk);
  // Repacking what was read must give the same bytes, so reading and writing agree on every field,
  // the empty lists included.
  EXPECT_EQ(packed(back), packed(sync));
  EXPECT_EQ(back.jobs().count(), 0);
  EXPECT_EQ(back.jobids().count(), 0);
}

TEST(TnSync, CopiedJobIdTableKeepsEverySlot) {
  TnSync source;
  // Twelve keys, job0 to job11, map to ids 0 to 11 so the table holds entries over several slots.
  for (int i = 0; i < 12; ++i) {
    TnString key("job");
    key.appendInt(i);
    source.jobids().insert(new TnJobId(i), new TnString(key));
  }
  // Removing job3 and job7 leaves holes in the table; the test deletes what take returns, since
  // the table no longer holds it.
  for (const char* gone : {"job3", "job7"}) delete source.jobids().take(TnString(gone));
  source.hosts().append(new TnHost());

  const TnSync copy(source);
  // Clearing the source's hosts after copying shows that the copy holds its own host list.
  source.hosts().clear();
  EXPECT_EQ(copy.hosts().count(), 1);
  for (int i = 0; i < 12; ++i) {
    TnString key("job");
    key.appendInt(i);
    // Checked for the removed keys too: every key must report the same slot in the copy as in the
    // source, so a copy that placed entries afresh and shifted any of them fails.
    EXPECT_EQ(copy.jobids().slotOf(key), source.jobids().slotOf(key)) << i;
    if (i == 3 || i == 7) continue;
    ASSERT_NE(copy.jobids().find(key), nullptr) << i;
    EXPECT_EQ(copy.jobids().find(key)->id(), i);
  }
  // The written forms of the two tables match as well, holes and all.
  EXPECT_EQ(packedFields(copy.jobids()), packedFields(source.jobids()));
}

}  // namespace

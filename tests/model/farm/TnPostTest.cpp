// Posts, subscriptions, requests and bump commands: the field orders, a post as a callback, and
// the bump command's fields after the command's.
#include "model/farm/TnPost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/farm/TnBumpCommand.h"
#include "model/farm/TnRequest.h"
#include "model/farm/TnSubscription.h"
#include "support/TnFormTesting.h"

namespace {

// The wire order is not tag order: tags 2, 1 and 4 are integers that default to -1 (ffffffff), tag
// 5 is an empty string, and tag 3, an empty nested list of code 0x0d, is written last.
TEST(TnPost, NewPostWritesItsDefaultsInWireOrder) {
  EXPECT_EQ(packed(TnPost()), hex("00000001"
                                  "0002 0001 ffffffff"
                                  "0001 0001 ffffffff"
                                  "0004 0001 ffffffff"
                                  "0005 0003 00000000"
                                  "0003 0004 0000000d 00000008 0001 0001 00000000"));
  // A subscription writes its nested empty list at tag 2 before the integer 0 at tag 1.
  EXPECT_EQ(packed(TnSubscription()), hex("00000001"
                                          "0002 0004 0000000d 00000008 0001 0001 00000000"
                                          "0001 0001 00000000"));
}

TEST(TnPost, BecomesACallbackOfThePostLanguage) {
  TnPost post;
  // Each setter returns the post, so the calls chain.
  post.setPid(12).setId(5).setPort(6010).setTriggers("done");
  post.setAddress(TnAddress(TnString("10.0.0.5")));
  // The callback takes the post's pid and triggers and the post language. Its id is -1 whatever
  // the post's id, and its code is the address text, a colon and the port.
  const TnCallback callback = post.toCallback();
  EXPECT_EQ(callback.pid(), 12);
  EXPECT_EQ(str(callback.triggers()), "done");
  EXPECT_EQ(callback.language(), TN_LANGUAGE_POST);
  EXPECT_EQ(callback.id(), -1);
  EXPECT_EQ(str(callback.code()), "10.0.0.5:6010");
  EXPECT_EQ(str(TnPost().toCallback().code()), "0.0.0.0:-1");
}

TEST(TnRequest, ReservationThenSubjob) {
  TnRequest request;
  request.subjob().setId(3);
  // Exactly two fields are written, in tag order 1 then 2, and the subjob id set above has to come
  // back through the binary form.
  EXPECT_EQ(fieldTags(packedFields(request)), (std::vector<int>{1, 2}));
  TnRequest back;
  ASSERT_EQ(readBinary(back, packed(request)), kReadOk);
  EXPECT_EQ(back.subjob().id(), 3);
}

TEST(TnBumpCommand, DirectionNames) {
  struct Case {
    int32_t direction;
    const char* name;
  } cases[] = {{1, "top"}, {2, "bottom"}, {0, ""}, {3, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(str(TnBumpCommand().setDirection(c.direction).directionName()), c.name);
  }
}

TEST(TnBumpCommand, CommandFieldsThenDiffAndDirection) {
  TnBumpCommand bump;
  EXPECT_EQ(bump.diff(), 0);
  EXPECT_EQ(bump.direction(), 0);
  TnCommand command(223);
  command.jobIdList().append(new TnJobId(44));
  // Assigning through a TnCommand reference fills only the command's part of the bump: the action
  // 223 and one job id.
  static_cast<TnCommand&>(bump) = command;
  bump.setDirection(TN_BUMP_BOTTOM).setDiff(6);
  const std::vector<unsigned char> fields = packedFields(bump);
  // The command's own fields take tags 1 to 9, and the bump adds two more as tags 10 and 11.
  EXPECT_EQ(fieldTags(fields), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  const std::vector<std::vector<unsigned char>> split = splitFields(fields);
  // Tag 10 (0x0a) carries the diff 6 and tag 11 (0x0b) carries the direction 2, which is
  // TN_BUMP_BOTTOM, named "bottom" above.
  EXPECT_EQ(split[9], hex("000a 0001 00000006"));
  EXPECT_EQ(split[10], hex("000b 0001 00000002"));
  // The same checks run after a binary round trip and after a text round trip. Streaming the flag
  // into each message tells which form failed.
  for (const bool binary : {true, false}) {
    TnBumpCommand back;
    ASSERT_EQ(binary ? readBinary(back, packed(bump)) : readRecordText(back, textOf(bump)),
              kReadOk);
    EXPECT_EQ(back.direction(), 2) << binary;
    EXPECT_EQ(back.diff(), 6) << binary;
    EXPECT_EQ(back.action(), 223) << binary;
    ASSERT_EQ(back.jobIdList().count(), 1) << binary;
  }
}

}  // namespace

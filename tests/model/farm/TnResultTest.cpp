// Results and administration results: the field order, moving a reply's lists out, and the two
// lists that an administration result writes under one tag.
#include "model/farm/TnResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TnFormTesting.h"

namespace {

// An empty list nested under a tag: its type code, length 8, and the count 0.
std::string emptyList(const char* tag, const char* code) {
  // The string is the tag, type 0004, the nested code, the length 8 and then the eight bytes "0001
  // 0001 00000000" that the length counts.
  return std::string(tag) + " 0004 " + code + " 00000008 0001 0001 00000000";
}

// An empty error under tag 4: code 0xaf (175, err) with length 0x28 = 40, which is 8 bytes of
// "0001 0001 00000000" plus the 12-byte header and 20 content bytes of a nested tag 2 field. That
// field holds code 0x38 (56, string_hash), whose 12-byte header and 8 bytes make its 20.
const std::string kEmptyError =
    "0004 0004 000000af 00000028 0001 0001 00000000"
    "0002 0004 00000062 00000014 0001 0004 00000038 00000008 0001 0001 00000000";

TEST(TnResult, NewResultWritesEverySixFieldsInWireOrder) {
  // The tags go 3, 1, 2, 4, 5, 6. Tags 1, 2, 5 and 6 nest the job id list (0x12), the work id list
  // (0x3c), the host name list (0x40) and the callback id list (0xc6).
  const std::vector<unsigned char> bytes =
      hex("00000001" + emptyList("0003", "000000ba") + emptyList("0001", "00000012") +
          emptyList("0002", "0000003c") + kEmptyError + emptyList("0005", "00000040") +
          emptyList("0006", "000000c6"));
  EXPECT_EQ(packed(TnResult()), bytes);
  TnResult fresh;
  // Reading those bytes and packing again gives them back unchanged.
  ASSERT_EQ(readBinary(fresh, bytes), kReadOk);
  EXPECT_EQ(packed(fresh), bytes);
}

TEST(TnResult, TakeFromMovesWhatIsLeftAndCopiesTheError) {
  TnResult source;
  for (int id : {1, 2, 3, 4}) source.jobIdList().append(new TnJobId(id));
  source.hostnameList().append(new TnHostName(TnString("render1")));
  source.error().setNumber(12);
  // The client took the first two ids from the front.
  delete source.jobIdList().listNext();
  delete source.jobIdList().listNext();

  TnResult target;
  target.workIdList().append(new TnWorkId(7));
  // takeFrom replaces each of the target's lists with what is left in the source, so the target's
  // work id is dropped because the source's work list is empty. It empties the source's lists and
  // copies the error, leaving the source's error number as it was.
  target.takeFrom(source);
  ASSERT_EQ(target.jobIdList().count(), 2);
  EXPECT_EQ(target.jobIdList().at(0)->id(), 3);
  EXPECT_EQ(target.jobIdList().at(1)->id(), 4);
  EXPECT_EQ(target.workIdList().count(), 0);
  EXPECT_EQ(target.hostnameList().count(), 1);
  EXPECT_EQ(target.error().number(), 12);
  EXPECT_EQ(source.jobIdList().count(), 0);
  EXPECT_EQ(source.hostnameList().count(), 0);
  EXPECT_EQ(source.error().number(), 12);

  TnResult empty;
  // Taking from an empty result leaves the target equal to a new result, byte for byte.
  target.takeFrom(empty);
  EXPECT_EQ(packed(target), packed(TnResult()));
}

// Two host names, one callback id and three user names, so each list is checked on a distinct
// count.
TnAdminResult adminResult() {
  TnAdminResult result;
  result.hostnameList().append(new TnHostName(TnString("render1")));
  result.hostnameList().append(new TnHostName(TnString("render2")));
  result.callbackIdList().append(new TnCallbackId(40, 2));
  for (const char* user : {"ann", "bob", "cy"}) result.userList().append(new TnString(user));
  return result;
}

void expectAdminResult(const TnAdminResult& result, const char* what) {
  ASSERT_EQ(result.hostnameList().count(), 2) << what;
  EXPECT_EQ(str(result.hostnameList().at(1)->host()), "render2") << what;
  ASSERT_EQ(result.callbackIdList().count(), 1) << what;
  // TnCallbackId(40, 2) gives a callid of 2.
  EXPECT_EQ(result.callbackIdList().at(0)->callid(), 2) << what;
  ASSERT_EQ(result.userList().count(), 3) << what;
  EXPECT_EQ(str(*result.userList().at(2)), "cy") << what;
}

TEST(TnAdminResult, BothListsUnderTagFiveReadBackInEitherOrder) {
  const TnAdminResult sent = adminResult();
  const std::vector<unsigned char> bytes = packed(sent);
  // The host names, the callback ids, then the user names, both lists as tag 5 objects.
  std::vector<std::vector<unsigned char>> fields =
      splitFields(std::vector<unsigned char>(bytes.begin() + 4, bytes.end()));
  ASSERT_EQ(fields.size(), 7u);
  // Tag 5 appears twice: the host name list at index 4 and the user list at index 6, told apart by
  // the nested codes 0x40 and 0x37 checked below.
  EXPECT_EQ(fieldTags(packedFields(sent)), (std::vector<int>{3, 1, 2, 4, 5, 6, 5}));
  EXPECT_EQ(std::vector<unsigned char>(fields[4].begin(), fields[4].begin() + 8),
            hex("0005 0004 00000040"));
  EXPECT_EQ(std::vector<unsigned char>(fields[6].begin(), fields[6].begin() + 8),
            hex("0005 0004 00000037"));

  TnAdminResult back;
  ASSERT_EQ(readBinary(back, bytes), kReadOk);
  expectAdminResult(back, "as written");
  EXPECT_EQ(packed(back), bytes);

  // A peer that writes the user names first.
  std::vector<unsigned char> swapped = hex("00000001");
  // Putting index 6 before 5 and 4 writes the user list ahead of the callback ids and the host
  // names. The reader must route each tag 5 field by its nested code and not by its position.
  for (int i : {0, 1, 2, 3, 6, 5, 4})
    swapped.insert(swapped.end(), fields[i].begin(), fields[i].end());
  TnAdminResult reordered;
  ASSERT_EQ(readBinary(reordered, swapped), kReadOk);
  expectAdminResult(reordered, "user names first");

  // A plain result passes over the user names and reads on.
  TnResult plain;
  // A plain TnResult has no user list, so it passes over the string list field and still reads the
  // host names and the callback id after it.
  ASSERT_EQ(readBinary(plain, swapped), kReadOk);
  EXPECT_EQ(plain.hostnameList().count(), 2);
  EXPECT_EQ(plain.callbackIdList().count(), 1);
}

TEST(TnAdminResult, EmptyHostListStillCarriesBothTagFiveFields) {
  TnAdminResult sent;
  sent.userList().append(new TnString("ann"));
  const std::vector<unsigned char> fields = packedFields(sent);
  // An empty host list is still written as its own tag 5 field, so the tags stay the same as for a
  // full result.
  EXPECT_EQ(fieldTags(fields), (std::vector<int>{3, 1, 2, 4, 5, 6, 5}));
  TnAdminResult back;
  ASSERT_EQ(readBinary(back, packed(sent)), kReadOk);
  EXPECT_EQ(back.hostnameList().count(), 0);
  ASSERT_EQ(back.userList().count(), 1);
  EXPECT_EQ(str(*back.userList().at(0)), "ann");
}

TEST(TnAdminResult, TextFormNamesTheListsApart) {
  const std::string text = textOf(adminResult());
  // In the text form each list has its own element name, so the two lists do not share a tag
  // there.
  EXPECT_NE(text.find("<hostname_list>"), std::string::npos);
  EXPECT_NE(text.find("<user_list>"), std::string::npos);
  TnAdminResult back;
  ASSERT_EQ(readRecordText(back, text), kReadOk);
  expectAdminResult(back, "text");
}

}  // namespace

// Access records, group access and run-as passwords: the tag the access record repeats with
// another kind, the group access text, and passwords that travel but are never printed or left
// behind in freed memory.
#include "model/farm/TnAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/farm/TnSync.h"
#include "support/TnFormTesting.h"
#include "support/TnFreedBytesWatch.h"

namespace {

// The expected bytes fix the binary layout exactly; reading both forms back checks that the two
// filters, the validity and the access mask each land in their own member, with none overwritten
// by another.
TEST(TnAccess, EachFilterAndTheValidityKeepTheirOwnMember) {
  TnAccess access;
  access.setName("ann").setSudoJobFilter("j").setSudoUserFilter("u").setValid(3).setAccess(24);
  const std::vector<unsigned char> bytes = packed(access);
  EXPECT_EQ(bytes, hex("00000001"
                       "0005 0003 00000000"
                       "0008 0003 00000001 6a"
                       "0006 0003 00000001 75"
                       "0001 0003 00000003 616e6e"
                       "0002 0001 00000018"
                       "0007 0004 00000066 00000008 0001 0001 00000000"
                       "0009 0004 00000021 00000008 0001 0001 00000000"
                       "0008 0001 00000003"));
  const std::string text = textOf(access);
  EXPECT_NE(text.find("<sudo_job_filter>j</sudo_job_filter>"), std::string::npos);
  EXPECT_NE(text.find("<sudo_user_filter>u</sudo_user_filter>"), std::string::npos);
  // Both forms go through the same checks, and the bool is streamed into each failure message so
  // it names the form that failed.
  for (const bool binary : {true, false}) {
    TnAccess back;
    ASSERT_EQ(binary ? readBinary(back, bytes) : readRecordText(back, text), kReadOk);
    EXPECT_EQ(str(back.sudoJobFilter()), "j") << binary;
    EXPECT_EQ(str(back.sudoUserFilter()), "u") << binary;
    EXPECT_EQ(back.valid(), 3) << binary;
    EXPECT_EQ(back.access(), 24) << binary;
  }
}

TEST(TnGroupAccess, TextGivesTheMaskAndTheGroup) {
  struct Case {
    const char* text;
    int32_t access;
    const char* name;
  } cases[] = {
      {"24:render", 24, "render"}, {"x:render", 0, "render"}, {"12", 12, ""},
      {"7:a:b", 7, "a:b"},         {":render", 0, "render"},  {" -3:r", -3, "r"},
  };
  // Traced from the cases: text before the first colon becomes the mask, and a non-number there
  // gives 0. Later colons stay in the name, as "7:a:b" gives "a:b". With no colon, as in "12", the
  // name is empty. A leading blank and a minus sign are accepted.
  for (const auto& c : cases) {
    TnGroupAccess group;
    // These are set first so the loop can check that reading text replaces only the mask and the
    // name, and that user and validity keep their values.
    group.setName("old").setUser("ann").setValid(5);
    group.setFromText(c.text);
    EXPECT_EQ(group.access(), c.access) << c.text;
    EXPECT_EQ(str(group.name()), c.name) << c.text;
    EXPECT_EQ(str(group.user()), "ann") << c.text;
    EXPECT_EQ(group.valid(), 5) << c.text;
  }
  // A fresh group access has validity 1 and mask 0, and text() writes "mask:name", the same shape
  // that setFromText reads.
  TnGroupAccess group;
  EXPECT_EQ(group.valid(), 1);
  EXPECT_EQ(group.access(), 0);
  EXPECT_EQ(str(group.setAccess(24).setName("render").text()), "24:render");
}

TEST(TnAccess, CopyOwnsItsGroupAccessList) {
  TnAccess source;
  source.groupAccess().append(new TnGroupAccess());
  source.groupAccess().at(0)->setName("render");
  // Renaming and appending through the copy must leave the source's single entry and its name
  // unchanged, so the copy has to hold its own entries.
  TnAccess copy(source);
  copy.groupAccess().at(0)->setName("comp");
  copy.groupAccess().append(new TnGroupAccess());
  EXPECT_EQ(source.groupAccess().count(), 1);
  EXPECT_EQ(str(source.groupAccess().at(0)->name()), "render");
}

const char* const kSecret = "the run-as password, long enough to need a heap block";

TEST(TnPassword, TravelsButIsNeverPrinted) {
  TnPassword password;
  password.setUser("ann").setPassword(TnString(kSecret));
  EXPECT_TRUE(password.password().isSecure());
  EXPECT_EQ(password.verified(), 0);
  EXPECT_EQ(password.valid(), 0);
  TnSync sync;
  sync.passwords().append(new TnPassword(password));
  const std::vector<unsigned char> bytes = packed(sync);
  const std::string text = textOf(sync);
  // Both forms carry the password in clear, because it has to travel, and the secure mark must
  // survive reading and copying.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(kSecret), std::string::npos);
  EXPECT_NE(text.find(std::string("<password>") + kSecret + "</password>"), std::string::npos);
  EXPECT_TRUE(sync.toBinary().holdsSecret());
  for (const bool binary : {true, false}) {
    TnSync back;
    ASSERT_EQ(binary ? readBinary(back, bytes) : readRecordText(back, text), kReadOk);
    ASSERT_EQ(back.passwords().count(), 1);
    EXPECT_EQ(str(back.passwords().at(0)->password()), kSecret);
    EXPECT_TRUE(back.passwords().at(0)->password().isSecure());
    EXPECT_TRUE(TnSync(back).passwords().at(0)->password().isSecure());
  }
  // Every print path, including the byte dump, must show the mask "****" and never the password.
  testing::internal::CaptureStdout();
  sync.printText();
  sync.toBinary().dumpBytes();
  password.printText();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find(kSecret), std::string::npos);
  EXPECT_NE(printed.find("<password>****</password>"), std::string::npos);
}

TEST(TnPassword, NoFreedBlockKeepsIt) {
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's free hook";
  TnPassword sent;
  sent.setPassword(kSecret, static_cast<int32_t>(std::strlen(kSecret)));
  TnPasswordList list;
  list.append(new TnPassword(sent));
  const std::vector<unsigned char> bytes = packed(list);
  // The watch starts after packing, so it judges only the blocks freed inside the scope below;
  // bytes and sent live until after the check.
  FreedBytesWatch watch(kSecret);
  {
    auto read = std::make_unique<TnPasswordList>();
    ASSERT_EQ(readBinary(*read, bytes), kReadOk);
    TnPasswordList copy(*read);
    // Replacing the password frees the block that held the secret, so that block must be wiped
    // before it is freed.
    copy.at(0)->setPassword("other", 5);
    TnPassword assigned;
    assigned = sent;
    TnBinaryWriter out;
    out.writeDocument(*read);
    // The writer's buffer held the written secret, and clearing it frees that buffer.
    out.clear();
  }
  EXPECT_FALSE(watch.sawNeedle());
}

}  // namespace

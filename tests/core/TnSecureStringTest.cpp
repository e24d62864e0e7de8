/*
 * Checks that a TnSecureString stays secure however a value reaches it, and that a record holding
 * one keeps the secret handled as a secret through its forms. The first test feeds it plain,
 * moved, copied and base-reference assignments; the second reads a record back from binary and
 * text, checks the flag survives, and compares the printed output, where the password is masked.
 * The last test uses the address sanitizer's free hook to look for the secret in freed memory and
 * skips when that hook is absent.
 */
#include "core/TnSecureString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/TnRecord.h"
#include "support/TnFormTesting.h"
#include "support/TnFreedBytesWatch.h"

namespace {

// Over 31 bytes, so the text cannot sit in the 32-byte inline buffer and lives on the heap, where
// a freed block could keep it.
const char* const kSecret = "a secret long enough to live in a block of its own";

struct TnLogin : TnRecord<TnLogin> {
  static constexpr int kTypeCode = 931;
  static constexpr const char* kTypeName = "login";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "user", &TnLogin::user),
                      tnField(2, "password", &TnLogin::password)};
  }
  TnString user;
  TnSecureString password;
};

TEST(TnSecureString, StaysSecureWhateverComesIn) {
  const TnString plain("plain");
  TnSecureString secret;
  EXPECT_TRUE(secret.isSecure());
  secret = plain;
  EXPECT_TRUE(secret.isSecure());
  secret = TnString("moved");
  EXPECT_TRUE(secret.isSecure());
  EXPECT_EQ(str(secret), "moved");
  // Assigning through a TnString reference must still leave the secure flag set.
  TnString& asString = secret;
  asString = plain;
  EXPECT_TRUE(secret.isSecure());
  const TnSecureString copy(secret);
  TnSecureString moved(std::move(secret));
  EXPECT_TRUE(copy.isSecure() && moved.isSecure());
  EXPECT_TRUE(TnSecureString(plain).isSecure());
  // The pointer-and-length constructor takes exactly the given bytes.
  EXPECT_EQ(str(TnSecureString("ab", 2)), "ab");
}

TEST(TnSecureString, ReadFromBothFormsAndPrintedMasked) {
  TnLogin login;
  login.user = "ann";
  login.password = "pw";
  TnLogin fromBinary;
  ASSERT_EQ(readBinary(fromBinary, packed(login)), kReadOk);
  TnLogin fromText;
  ASSERT_EQ(readRecordText(fromText, textOf(login)), kReadOk);
  for (const TnLogin* read : {&fromBinary, &fromText}) {
    EXPECT_EQ(str(read->password), "pw");
    EXPECT_TRUE(read->password.isSecure());
  }
  EXPECT_TRUE(login.toText().holdsSecret());
  // A password not given is no secret to wipe.
  EXPECT_FALSE(TnLogin().toBinary().holdsSecret());
  testing::internal::CaptureStdout();
  login.printText();
  login.toBinary().dumpBytes();
  // The text print masks the password as ****, and the byte dump of a record with a secret prints
  // only <secure> instead of the bytes.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<version>1</version>\n<object type = 'login'>\n\t<user>ann</user>\n"
            "\t<password>****</password>\n</object>\n<secure>\n");
  // An empty password prints as it is.
  testing::internal::CaptureStdout();
  // An empty password is printed as empty tags rather than masked.
  TnLogin().printText();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("<password></password>"),
            std::string::npos);
}

TEST(TnSecureString, NoFreedBlockKeepsTheText) {
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's free hook";
  // Made before the strings so that every block freed inside the scope is watched.
  FreedBytesWatch watch(kSecret);
  {
    TnSecureString secret;
    secret.assign(kSecret);
    TnSecureString copy(secret);
    // A shorter text overwrites the copy's buffer in place.
    copy = TnString("short");
    // Appending nine bytes to a text that already fills its block grows it, so the old block is
    // freed and must carry no trace of the secret.
    secret.append(" and more", 9);
  }
  // All strings of the scope have been destroyed by now, so every block they held has passed the
  // watch.
  EXPECT_FALSE(watch.sawNeedle());
}

}  // namespace

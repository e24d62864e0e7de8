/*
 * Tests TnErr, an error number plus a table of named values that fill the message template for
 * that number. A number with no template gives "general error". Values set later replace earlier
 * ones, and a fallback can supply missing ones. The binary and text records nest the values as a
 * macro holding a string hash, and malformed or cut received bytes must read without leaving
 * bounds. The simpler TnError and TnIntro records and the exit-with-old-error helpers are checked
 * too.
 */
#include "core/TnErr.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/TnError.h"
#include "core/TnErrorTable.h"
#include "core/TnIntro.h"
#include "support/TnFormTesting.h"

namespace {

// message() fills the given string and returns it, so it can go straight to str().
std::string messageOf(const TnErr& err) {
  TnString out;
  return str(err.message(out));
}

// A template takes each named value in place of its placeholder, and a missing value leaves
// nothing, as in "> bytes". An inserted value is not expanded again, so "$ERROR costs $5"
// survives. Some named codes, such as TN_ERR_UDP_RECEIVE, have no template and fall back to
// "general error", as do unknown, negative and extreme numbers.
TEST(TnErr, Messages) {
  struct Case {
    int32_t code;
    const char* name;
    const char* value;
    const char* expected;
  } cases[] = {
      {0, nullptr, nullptr, "general error"},
      {TN_ERR_TCP_VERSION, "VERSION", "350", "tcp comm version doesn't match - version: 350"},
      {TN_ERR_SERVER_TCP_BIND, "ERROR", "refused", "tcp bind fail: refused"},
      {TN_ERR_TEXT, "ERROR", "disk full", "disk full"},
      {TN_ERR_TEXT, "ERROR", "$ERROR costs $5", "$ERROR costs $5"},
      {TN_ERR_TEXT, nullptr, nullptr, ""},
      {TN_ERR_LOG_TRUNCATED, nullptr, nullptr,
       "log file too large > bytes and has been truncated. please refer to job log directory "
       "located on the supervisor for the entire file."},
      {TN_ERR_LOG_TRUNCATED, "SIZE", "1048576",
       "log file too large >1048576 bytes and has been truncated. please refer to job log "
       "directory located on the supervisor for the entire file."},
      {TN_ERR_SSL, "VERSION", "2", "openssl error: "},
      {TN_ERR_KEY_EXCHANGE, nullptr, nullptr, "unable to establish key exchange"},
      {TN_ERR_UNSPECIFIED, nullptr, nullptr, "unspecifed error"},
      {TN_ERR_NO_JOBS, nullptr, nullptr, "no jobs specifed to submit."},
      {TN_ERR_JOB_NOT_FOUND, nullptr, nullptr, "couldn't find jobs(s)."},
      {TN_ERR_DATA_BLANK, nullptr, nullptr, "ERROR: data returned blank"},
      {TN_ERR_DRIVE_MOUNTED, nullptr, nullptr, "Drive is already mounted on this host."},
      {TN_ERR_UDP_RECEIVE, nullptr, nullptr, "general error"},
      {TN_ERR_TCP_SHORT_READ, nullptr, nullptr, "general error"},
      {TN_ERR_WRONG_CONTENT, "ID", "56", "general error"},
      {36, nullptr, nullptr, "general error"},
      {3062, nullptr, nullptr, "general error"},
      {-1, nullptr, nullptr, "general error"},
      {INT32_MAX, nullptr, nullptr, "general error"},
      {INT32_MIN, nullptr, nullptr, "general error"},
  };
  for (const auto& c : cases) {
    TnErr err(c.code);
    if (c.name != nullptr) err.setValue(c.name, c.value);
    EXPECT_EQ(messageOf(err), c.expected) << c.code;
  }
}

// setValue returns the error so that calls chain. Setting ERROR again replaces "first" with
// "quota", leaving two values. The fallback is asked for any value the table lacks, and here
// answers for every name.
TEST(TnErr, ValuesAccumulateAndFallbackFills) {
  TnErr err;
  err.setNumber(TN_ERR_SUBMIT_DENIED).setValue("ERROR", "first").setValue("SIZE", "9");
  err.setValue("ERROR", "quota");
  EXPECT_EQ(messageOf(err), "job submission denied - quota");
  EXPECT_EQ(err.values().value().count(), 2);
  TnErr plain(TN_ERR_CONNECT_DETAIL);
  plain.values().setFallback([](const TnString&, TnString& value) {
    value = "timed out";
    return true;
  });
  EXPECT_EQ(messageOf(plain), "unable to connect to host: timed out");
}

const char* kVersionErrBytes =
    "00 00 00 01"                                      // version
    " 00 01 00 01 00 00 00 12"                         // number 18
    " 00 02 00 04 00 00 00 62 00 00 00 2e"             // values: a macro (98), 46 bytes
    "  00 01 00 04 00 00 00 38 00 00 00 22"            //   value: string hash, 34 bytes
    "   00 01 00 01 00 00 00 01"                       //     count 1
    "   00 0a 00 03 00 00 00 07 56 45 52 53 49 4f 4e"  // key "VERSION"
    "   00 1e 00 03 00 00 00 03 33 35 30";             //     value "350"

TEST(TnErr, BinaryFormIsNumberThenNestedValues) {
  TnErr err(TN_ERR_TCP_VERSION);
  err.setValue("VERSION", "350");
  const auto expected = hex(kVersionErrBytes);
  EXPECT_EQ(packed(err), expected);
  TnErr back;
  ASSERT_EQ(readBinary(back, expected), kReadOk);
  EXPECT_EQ(back.number(), TN_ERR_TCP_VERSION);
  EXPECT_EQ(messageOf(back), "tcp comm version doesn't match - version: 350");
  // Packing what was read gives the same bytes again.
  EXPECT_EQ(packed(back), expected);
}

TEST(TnErr, TextFormIsNumberThenValuesRecord) {
  TnErr err(TN_ERR_TEXT);
  // Markup characters in a value are escaped in the text form and restored on reading.
  err.setValue("ERROR", "disk <full>");
  const TnBytes errText = err.toText();
  EXPECT_STREQ(errText.data(),
               "<version>1</version>\n"
               "<object type = 'err'>\n"
               "\t<number>100000</number>\n"
               "\t<values>\n"
               "\t\t<object type = 'macro'>\n"
               "\t\t\t<value>\n"
               "\t\t\t\t<object type = 'string_hash'>\n"
               "\t\t\t\t\t<key>ERROR</key>\n"
               "\t\t\t\t\t<element>disk &lt;full&gt;</element>\n"
               "\t\t\t\t</object>\n"
               "\t\t\t</value>\n"
               "\t\t</object>\n"
               "\t</values>\n"
               "</object>");
  TnErr back;
  ASSERT_EQ(readRecordText(back, errText.data()), kReadOk);
  EXPECT_EQ(back.number(), TN_ERR_TEXT);
  EXPECT_EQ(messageOf(back), "disk <full>");
}

// Received records are read within their own bytes whatever they claim.
TEST(TnErr, MalformedReceivedRecords) {
  struct Case {
    const char* what;
    const char* bytes;
    int32_t number;
    const char* message;
  } cases[] = {
      {"a huge number", "00 00 00 01 00 01 00 01 7f ff ff ff", INT32_MAX, "general error"},
      {"values claiming more bytes than there are",
       "00 00 00 01 00 01 00 01 00 00 00 02 00 02 00 04 00 00 00 62 7f ff ff ff 00 01", 2,
       "openssl error: "},
      {"a table claiming a huge count with one pair",
       "00 00 00 01 00 01 00 01 00 01 86 a0 00 02 00 04 00 00 00 62 00 00 00 2a"
       " 00 01 00 04 00 00 00 38 00 00 00 1e 00 01 00 01 7f ff ff ff"
       " 00 0a 00 03 00 00 00 05 45 52 52 4f 52 00 1e 00 03 00 00 00 01 78",
       100000, "x"},
      {"a key whose length runs past the end",
       "00 00 00 01 00 01 00 01 00 01 86 a0 00 02 00 04 00 00 00 62 00 00 00 1c"
       " 00 01 00 04 00 00 00 38 00 00 00 10 00 01 00 01 00 00 00 01"
       " 00 0a 00 03 7f ff ff f0",
       100000, ""},
      {"values of another type", "00 00 00 01 00 02 00 04 00 00 00 63 00 00 00 00", 0,
       "general error"},
  };
  // Each malformed record still reads as kReadOk, and each case fixes the number and message that
  // must result.
  for (const auto& c : cases) {
    TnErr err;
    EXPECT_EQ(readBinary(err, hex(c.bytes)), kReadOk) << c.what;
    EXPECT_EQ(err.number(), c.number) << c.what;
    EXPECT_EQ(messageOf(err), c.message) << c.what;
  }
}

// Every cut of a full record, and every one-byte change of it, reads without harm.
TEST(TnErr, TruncatedAndAlteredRecordsStayInBounds) {
  // There are no assertions: the loops only need to finish, covering every prefix length from 0 to
  // the full size and each byte set to 0x00, 0x7f, 0x80 and 0xff, with message() run on every
  // result.
  const auto full = hex(kVersionErrBytes);
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    TnErr err;
    err.fromBinary(full.data(), static_cast<int64_t>(cut));
    TnString out;
    err.message(out);
  }
  for (size_t i = 0; i < full.size(); ++i) {
    for (const unsigned char altered : {0x00, 0x7f, 0x80, 0xff}) {
      auto bytes = full;
      bytes[i] = altered;
      TnErr err;
      err.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
      TnString out;
      err.message(out);
    }
  }
}

// The text form escapes '<', '>' and '&' and reads them back. TnError::setValue takes an explicit
// length, so only "no" is packed. The type codes of the four records are pinned.
TEST(TnErrorRecords, ErrorAndIntroRoundTrip) {
  TnError error(TnString("job <7> refused & logged"));
  const TnBytes errorText = error.toText();
  TnError back;
  ASSERT_EQ(readRecordText(back, errorText.data()), kReadOk);
  EXPECT_EQ(str(back.value()), "job <7> refused & logged");
  EXPECT_EQ(packed(TnError().setValue("no", 2)), hex("00 00 00 01 00 01 00 03 00 00 00 02 6e 6f"));

  TnIntro intro(TnString("hello"));
  EXPECT_EQ(packed(intro), hex("00 00 00 01 00 01 00 03 00 00 00 05 68 65 6c 6c 6f"));
  const TnBytes introText = intro.toText();
  EXPECT_STREQ(
      introText.data(),
      "<version>1</version>\n<object type = 'intro'>\n\t<values>hello</values>\n</object>");
  TnIntro introBack;
  ASSERT_EQ(readBinary(introBack, hex("00 00 00 01 00 01 00 03 00 00 00 02 68 69")), kReadOk);
  EXPECT_EQ(str(introBack.values()), "hi");
  EXPECT_EQ(error.typeCode(), 52);
  EXPECT_EQ(intro.typeCode(), 170);
  EXPECT_EQ(TnErr().typeCode(), 175);
  EXPECT_EQ(TnMacro().typeCode(), 98);
}

// Each helper writes "OldError: ", the text and a newline to standard error and exits with status
// 1; a null text writes nothing after the prefix.
TEST(TnErrorDeathTest, OldErrorExitsWithStatusOne) {
  EXPECT_EXIT(exitWithOldErrorText("bad option"), ::testing::ExitedWithCode(1),
              "^OldError: bad option\n$");
  EXPECT_EXIT(exitWithOldError(TnString("no license")), ::testing::ExitedWithCode(1),
              "^OldError: no license\n$");
  EXPECT_EXIT(exitWithOldErrorText(nullptr), ::testing::ExitedWithCode(1), "^OldError: \n$");
}

}  // namespace

/*
 * Tests TnAddress, an IPv4 value with a separate unset flag, and TnMacaddress, a colon-separated
 * hardware address kept as normalised text. Both parse loose text into a canonical form, offer
 * strict validators, print through streams and the logger, and write binary and text records that
 * read back. The address tests also cover host-name resolution and repeated network start-up.
 */
#include "core/TnAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/TnLogger.h"
#include "core/TnMacaddress.h"
#include "support/TnFormTesting.h"

namespace {

// A binary document of one macaddress whose value is `value` as it came, unnormalised.
// REQUIRES: `value` is shorter than 256 bytes.
int readReceived(TnMacaddress& mac, const std::string& value) {
  // The fixed header ends in the string's length byte, which is overwritten with the value's size.
  // The value's bytes follow unchanged, so the reader sees text that never passed through
  // setFromText.
  auto bytes = hex("00 00 00 01 00 01 00 03 00 00 00 00");
  bytes.back() = static_cast<unsigned char>(value.size());
  bytes.insert(bytes.end(), value.begin(), value.end());
  return mac.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Giving the constructor a number marks the address set, and clear() makes it unset again with
// value 0; 0x0A000005 prints as 10.0.0.5.
TEST(TnAddress, DefaultAndNumberAndClear) {
  TnAddress none;
  EXPECT_TRUE(none.isUnset());
  EXPECT_EQ(str(none.text()), "0.0.0.0");
  TnAddress set(0x0A000005u);
  EXPECT_FALSE(set.isUnset());
  EXPECT_EQ(str(set.text()), "10.0.0.5");
  TnAddress copy(set);
  EXPECT_FALSE(copy.isUnset());
  EXPECT_EQ(copy.value(), 0x0A000005u);
  copy.clear();
  EXPECT_TRUE(copy.isUnset());
  EXPECT_EQ(copy.value(), 0u);
  std::ostringstream out;
  out << set << ' ' << none;
  EXPECT_EQ(out.str(), "10.0.0.5 0.0.0.0");
}

// Each case sets the text on an unset address; "unchanged" leaves it unset at 0.0.0.0.
TEST(TnAddress, SetFromTextNormalises) {
  // Parts may be split by '.', '-' or an embedded NUL, and leading zeros drop. A part wraps modulo
  // 256 (256 → 0, 300 → 44), while an overflowing digit run lands on 255. An empty part is 0,
  // missing parts are filled with 0, and a fifth part or a trailing dot rejects the text. Empty
  // text still sets the address, to 0.0.0.0.
  const std::string kUnchanged = "unchanged";
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"10.0.0.5", "10.0.0.5"},
      {"001.002.003.004", "1.2.3.4"},
      {"1-2-3-4", "1.2.3.4"},
      {"256.1.1.1", "0.1.1.1"},
      {"300.1.1.1", "44.1.1.1"},
      {"99999999999999999999.1.1.1", "255.1.1.1"},
      {"1..2.3", "1.0.2.3"},
      {"1.2.3.4.", kUnchanged},
      {"1.2.3.4.5", kUnchanged},
      {"1.2.3", "1.2.3.0"},
      {"1", "1.0.0.0"},
      {"", "0.0.0.0"},
      {std::string("1\0"
                   "2.3.4",
                   7),
       "1.2.3.4"},
  };
  for (const auto& c : cases) {
    TnAddress address;
    address.setFromText(TnString(c.text.data(), static_cast<int32_t>(c.text.size())));
    if (c.expected == kUnchanged) {
      EXPECT_TRUE(address.isUnset()) << c.text;
      EXPECT_EQ(address.value(), 0u) << c.text;
    } else {
      EXPECT_FALSE(address.isUnset()) << c.text;
      EXPECT_EQ(str(address.text()), c.expected) << c.text;
    }
  }
  // A rejected text also leaves an already set address as it was.
  TnAddress set(0x01020304u);
  set.setFromText("9.9.9.9.");
  EXPECT_EQ(str(set.text()), "1.2.3.4");
  EXPECT_EQ(str(TnAddress(TnString("192.168.0.1")).text()), "192.168.0.1");
}

// Only four dot-separated decimal parts are valid, each at most 255 however many leading zeros it
// has. An empty part, a sign, a space or a trailing dot is refused.
TEST(TnAddress, ValidDottedText) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"1.2.3.4", true},
      {"001.002.003.004", true},
      {"255.255.255.255", true},
      {"0000000000255.0.0.0", true},
      {"1.2.3", false},
      {"1.2.3.4.5", false},
      {"1.2.3.256", false},
      {"1..2.3", false},
      {"", false},
      {".1.2.3", false},
      {"1.2.3.4.", false},
      {" 1.2.3.4", false},
      {"1.2.3.4 ", false},
      {"1.2.3.-4", false},
      {"1.2.3.99999999999999999999", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidDottedAddress(c.text), c.valid) << c.text;
}

// Each byte becomes two upper-case hex digits, so 200 gives C8.
TEST(TnAddress, HexText) {
  EXPECT_EQ(str(TnAddress(TnString("10.0.0.200")).hexText()), "0A.00.00.C8");
  EXPECT_EQ(str(TnAddress().hexText()), "00.00.00.00");
}

// The value comes back but the set flag does not, so the read address still reports unset.
TEST(TnAddress, BinaryFormCarriesTheValueOnly) {
  TnAddress address(TnString("192.168.0.1"));
  EXPECT_EQ(packed(address), hex("00 00 00 01 00 01 00 01 c0 a8 00 01"));
  TnAddress back;
  ASSERT_EQ(readBinary(back, "00 00 00 01 00 01 00 01 c0 a8 00 01"), kReadOk);
  EXPECT_EQ(str(back.text()), "192.168.0.1");
  EXPECT_TRUE(back.isUnset());
}

TEST(TnAddress, TextFormIsSignedDecimal) {
  TnAddress address(TnString("192.168.0.1"));
  const TnBytes addressText = address.toText();
  EXPECT_STREQ(addressText.data(),
               "<version>1</version>\n<object type = 'address'>\n"
               "\t<value>-1062731775</value>\n</object>");
  TnAddress back;
  ASSERT_EQ(readRecordText(back, addressText.data()), kReadOk);
  EXPECT_EQ(str(back.text()), "192.168.0.1");
  EXPECT_TRUE(back.isUnset());
}

// Assumes localhost resolves to 127.0.0.1. Dotted text gives the same address back, and an empty
// name gives an unset one.
TEST(TnAddress, ResolvesHostNames) {
  const TnAddress local = resolveHostAddress("localhost");
  EXPECT_FALSE(local.isUnset());
  EXPECT_EQ(str(local.text()), "127.0.0.1");
  EXPECT_EQ(str(resolveHostAddress("10.1.2.3").text()), "10.1.2.3");
  EXPECT_TRUE(resolveHostAddress("").isUnset());
  // The NUL would otherwise cut the name to "localhost".
  EXPECT_TRUE(resolveHostAddress(TnString("localhost\0.example", 18)).isUnset());
}

// A second start is harmless, and the protocol numbers are the standard ones: 17 for UDP and 6 for
// TCP.
TEST(TnAddress, NetworkStartsOnce) {
  startWinsock();
  EXPECT_TRUE(winsockStarted());
  EXPECT_EQ(udpProtocolNumber(), 17);
  EXPECT_EQ(tcpProtocolNumber(), 6);
  startWinsock();
  EXPECT_TRUE(winsockStarted());
  EXPECT_EQ(udpProtocolNumber(), 17);
}

// Each colon-separated group is read as hex and written as two upper-case digits, keeping only its
// first two ("abc" → AB). A group with no hex digit is 00, any number of groups is kept, and an
// all-zero result becomes the empty value. Dashes do not separate, and a NUL inside a group reads
// as a zero digit.
TEST(TnMacaddress, SetFromTextNormalises) {
  struct Case {
    std::string text;
    const char* value;
  } cases[] = {
      {"0:a:95:9d:68:16", "00:0A:95:9D:68:16"},
      {"00:0A:95:9D:68:16", "00:0A:95:9D:68:16"},
      {"abc:1", "AB:01"},
      {"0:0:0:0:0:0", ""},
      {"00:00:00:00:00:00", ""},
      {"", ""},
      {":", ""},
      {"::5", "00:00:05"},
      {"zz:1", "00:01"},
      {"f", "0F"},
      {"1:2:3:4:5:6:7:8", "01:02:03:04:05:06:07:08"},
      {"00-1b-21-3a", ""},
      {std::string("a\0:b", 4), "A0:0B"},
  };
  for (const auto& c : cases) {
    const TnMacaddress mac(TnString(c.text.data(), static_cast<int32_t>(c.text.size())));
    EXPECT_EQ(str(mac.value()), c.value) << c.text;
  }
  // Normalising an already normal value changes nothing.
  TnMacaddress mac(TnString("1:2"));
  mac.setFromText(mac.value());
  EXPECT_EQ(str(mac.value()), "01:02");
  mac.setFromText("0:0");
  EXPECT_EQ(str(mac.value()), "");
}

TEST(TnMacaddress, EmptyPrintsAsZeroAddress) {
  TnMacaddress none;
  EXPECT_TRUE(none.isZero());
  EXPECT_EQ(str(none.text()), "00:00:00:00:00:00");
  EXPECT_EQ(str(defaultMacText()), "00:00:00:00:00:00");
  TnMacaddress set(TnString("0:a:95:9d:68:16"));
  EXPECT_FALSE(set.isZero());
  std::ostringstream out;
  out << set << ' ' << none;
  EXPECT_EQ(out.str(), "00:0A:95:9D:68:16 00:00:00:00:00:00");
}

// A received value is kept as it came; isZero reads it group by group.
TEST(TnMacaddress, IsZeroOnReceivedValues) {
  struct Case {
    const char* value;
    bool zero;
  } cases[] = {
      {"0:00:0", true}, {"::", true}, {"g0:x", true}, {"0:g1:00", false}, {"00:00:001", true},
  };
  // readReceived skips normalisation, so value() gives the text exactly as sent and only isZero
  // interprets it.
  for (const auto& c : cases) {
    TnMacaddress mac;
    ASSERT_EQ(readReceived(mac, c.value), kReadOk) << c.value;
    EXPECT_EQ(str(mac.value()), c.value);
    EXPECT_EQ(mac.isZero(), c.zero) << c.value;
  }
}

TEST(TnMacaddress, AddressesWriteTheirTextToTheLogger) {
  TnLogger log;
  ::testing::internal::CaptureStdout();
  log << TnAddress(0xC0A80001u) << " " << TnMacaddress() << " "
      << TnMacaddress(TnString("a:b:c:d:e:f")) << "\n";
  // Flushing makes buffered output reach the capture before it is read.
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "192.168.0.1 00:00:00:00:00:00 0A:0B:0C:0D:0E:0F\n");
}

// Exactly six groups are valid, each a nonempty run of hex digits worth at most ff; leading zeros
// are allowed and nothing may follow the last group.
TEST(TnMacaddress, ValidText) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"00:0a:95:9d:68:16", true},     {"0:A:95:9D:68:16", true},
      {"000ff:0:0:0:0:0", true},       {"00:0a:95:9d:68:16:", false},
      {"00:0a:95:9d:68:16x", false},   {"00:0a:95:9d:68", false},
      {"00:0a:95:9d:68:16:00", false}, {"100:0:0:0:0:0", false},
      {"0::0:0:0:0", false},           {"", false},
      {"0g:0:0:0:0:0", false},         {"0:0:0:0:0: 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidMacText(c.text), c.valid) << c.text;
}

TEST(TnMacaddress, BothFormsRoundTrip) {
  const TnMacaddress mac(TnString("0:a:95:9d:68:16"));
  // The length 0x11 is 17, the size of the normalised text, which the record carries instead of
  // the text first given.
  const std::string bytes =
      "00 00 00 01 00 01 00 03 00 00 00 11 30 30 3a 30 41 3a 39 35 3a 39 44 3a 36 38 3a 31 36";
  EXPECT_EQ(packed(mac), hex(bytes));
  TnMacaddress back;
  ASSERT_EQ(readBinary(back, bytes), kReadOk);
  EXPECT_EQ(str(back.value()), "00:0A:95:9D:68:16");
  const TnBytes macText = mac.toText();
  TnMacaddress fromText;
  ASSERT_EQ(readRecordText(fromText, macText.data()), kReadOk);
  EXPECT_EQ(str(fromText.value()), "00:0A:95:9D:68:16");
  EXPECT_EQ(mac.typeCode(), 155);
}

}  // namespace

/*
 * Checks the stream-frame and datagram encoders and decoders against byte strings built by hand. A
 * frame holds a version byte, the compressed length, the raw length and the zlib-compressed body,
 * and a datagram holds a version byte, a length and the uncompressed body. On damaged input each
 * decoder returns an absent block and sets the TnErr number, and the case tables map each kind of
 * damage to the code the receiver reports. compressBuffer and uncompressBuffer are also tested
 * directly, including the cap that ratio puts on a stated size.
 */
#include "net/TnFrame.h"

#include <gtest/gtest.h>

#include <string>

#include "core/TnErrorTable.h"
#include "net/TnCompression.h"
#include "support/TnHandMadeFrames.h"

namespace {

// Wraps decodeFrame so the cases can pass std::string frames.
TnByteBlock decode(const std::string& frame, TnErr& err) {
  return decodeFrame(frame.data(), static_cast<int64_t>(frame.size()), err);
}

const std::string kPayload = "the render farm's envelope, repeated: envelope envelope envelope";

TEST(TnFrame, FrameIsVersionLengthsAndZlibCompressBytes) {
  const TnByteBlock frame = encodeFrame(kPayload.data(), static_cast<int64_t>(kPayload.size()));
  const std::string body = zlibCompress(kPayload);
  // Matching frameOf byte for byte pins the header order: version, then compressed length, then
  // raw length, then the body.
  EXPECT_EQ(bytesOf(frame), frameOf(body, static_cast<uint32_t>(body.size()),
                                    static_cast<uint32_t>(kPayload.size())));
  TnErr err;
  // A good frame decodes back to the payload and leaves the error number at 0.
  EXPECT_EQ(bytesOf(decode(bytesOf(frame), err)), kPayload);
  EXPECT_EQ(err.number(), 0);
}

TEST(TnFrame, DatagramIsVersionLengthAndBodyAsItIs) {
  const TnByteBlock datagram =
      encodeDatagram(kPayload.data(), static_cast<int64_t>(kPayload.size()));
  // The datagram's length field is the payload size, and its body is not compressed.
  EXPECT_EQ(bytesOf(datagram), datagramOf(kPayload, static_cast<uint32_t>(kPayload.size())));
  TnErr err;
  const std::string bytes = bytesOf(datagram);
  EXPECT_EQ(bytesOf(decodeDatagram(bytes.data(), static_cast<int64_t>(bytes.size()), err)),
            kPayload);
}

// A record too long to be written hands over no bytes: its send fails here instead of sending
// a body that every peer refuses.
TEST(TnFrame, AnEmptyBodyMakesNoFrameOrDatagram) {
  EXPECT_FALSE(encodeFrame("", 0).isPresent());
  EXPECT_FALSE(encodeDatagram("", 0).isPresent());
}

TEST(TnFrame, DamagedFramesGiveTheReceiversErrorCodes) {
  const std::string body = zlibCompress(kPayload);
  const auto length = static_cast<uint32_t>(body.size());
  const auto raw = static_cast<uint32_t>(kPayload.size());
  const std::string good = frameOf(body, length, raw);
  // The header is 9 bytes, so cuts at 1, 3 and 7 bytes give TN_ERR_TCP_LENGTH. Lengths of 0 or
  // with the top bit set count as empty. The 64 MiB and 256 MiB limits win over the short body
  // that follows, and raw lengths that disagree with the inflated body by even one byte give
  // TN_ERR_UNCOMPRESS.
  struct Case {
    const char* name;
    std::string frame;
    int32_t code;
  } cases[] = {
      {"nothing", "", TN_ERR_BLANK_MESSAGE},
      {"version 1", "\x01" + good.substr(1), TN_ERR_TCP_VERSION},
      {"version byte only", "\x02", TN_ERR_TCP_LENGTH},
      {"length cut", good.substr(0, 3), TN_ERR_TCP_LENGTH},
      {"raw length cut", good.substr(0, 7), TN_ERR_TCP_LENGTH},
      {"compressed length 0", frameOf(body, 0, raw), TN_ERR_NO_DATA},
      {"compressed length negative", frameOf(body, 0x80000000u, raw), TN_ERR_NO_DATA},
      {"raw length 0", frameOf(body, length, 0), TN_ERR_NO_DATA},
      {"raw length negative", frameOf(body, length, 0xFFFFFFFFu), TN_ERR_NO_DATA},
      {"compressed above 64 MiB", frameOf(body, (64u << 20) + 1, raw), TN_ERR_TCP_TOO_LONG},
      {"raw above 256 MiB", frameOf(body, length, (256u << 20) + 1), TN_ERR_TCP_TOO_LONG},
      {"body cut", good.substr(0, good.size() - 1), TN_ERR_TCP_SHORT_READ},
      {"raw length one short", frameOf(body, length, raw - 1), TN_ERR_UNCOMPRESS},
      {"raw length one long", frameOf(body, length, raw + 1), TN_ERR_UNCOMPRESS},
      {"bomb: raw length far past the body", frameOf(body, length, 200u << 20), TN_ERR_UNCOMPRESS},
      {"garbage body", frameOf(std::string(40, 'x'), 40, 100), TN_ERR_UNCOMPRESS},
  };
  // Every case must yield no block and exactly its own code.
  for (const Case& c : cases) {
    TnErr err;
    EXPECT_FALSE(decode(c.frame, err).isPresent()) << c.name;
    EXPECT_EQ(err.number(), c.code) << c.name;
  }
}

TEST(TnFrame, ErrorValuesNameTheVersionAndTheLength) {
  TnErr err;
  // The version byte 0x80, read as signed, appears as -128 in the message.
  ASSERT_FALSE(decode("\x80" + std::string(8, '\0'), err).isPresent());
  TnString message;
  EXPECT_STREQ(err.message(message).cStr(), "tcp comm version doesn't match - version: -128");
  // A compressed length of 0x7FFFFFFF is past the 64 MiB limit and is printed in decimal.
  ASSERT_FALSE(decode(frameOf("", 0x7FFFFFFF, 1), err).isPresent());
  EXPECT_STREQ(err.message(message).cStr(), "tcp comm length too large - length: 2147483647");
  // The datagram claims 70000 bytes but carries three.
  const std::string datagram = datagramOf("abc", 70000);
  ASSERT_FALSE(
      decodeDatagram(datagram.data(), static_cast<int64_t>(datagram.size()), err).isPresent());
  EXPECT_STREQ(err.message(message).cStr(), "udp comm length exceeds datagram - length: 70000");
}

TEST(TnFrame, DamagedDatagramsGiveTheReceiversErrorCodes) {
  // A 5-byte datagram is a header with no body. Lengths of zero or below are blank, a version byte
  // other than 2 is refused, and any length past the bytes received gives TN_ERR_UDP_LENGTH.
  struct Case {
    const char* name;
    std::string datagram;
    int32_t code;
  } cases[] = {
      {"5 bytes", "\x02" + bigEndian(0), TN_ERR_UDP_BLANK_MESSAGE},
      {"length 0", "\x02" + bigEndian(0) + "x", TN_ERR_UDP_BLANK_MESSAGE},
      {"length negative", "\x02" + bigEndian(0xFFFFFFF0u) + "x", TN_ERR_UDP_BLANK_MESSAGE},
      {"version 3", "\x03" + bigEndian(1) + "x", TN_ERR_UDP_VERSION},
      {"length past the datagram", "\x02" + bigEndian(2) + "x", TN_ERR_UDP_LENGTH},
      {"length far past", "\x02" + bigEndian(0x7FFFFFFF) + "x", TN_ERR_UDP_LENGTH},
  };
  for (const Case& c : cases) {
    TnErr err;
    EXPECT_FALSE(
        decodeDatagram(c.datagram.data(), static_cast<int64_t>(c.datagram.size()), err).isPresent())
        << c.name;
    EXPECT_EQ(err.number(), c.code) << c.name;
  }
  // Bytes after the announced body are not part of it.
  TnErr err;
  // With a length of 2 and three body bytes, the decoder returns only the first two.
  const std::string longer = "\x02" + bigEndian(2) + "abc";
  EXPECT_EQ(bytesOf(decodeDatagram(longer.data(), static_cast<int64_t>(longer.size()), err)), "ab");
}

TEST(TnCompression, RoundTripsAndRefusesLies) {
  // One MiB of zeros compresses to under 2000 bytes, exactly the bytes zlibCompress produces.
  const std::string zeros(1 << 20, '\0');
  const TnByteBlock small = compressBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
  ASSERT_TRUE(small.isPresent());
  EXPECT_LT(small.size(), 2000);
  EXPECT_EQ(bytesOf(small), zlibCompress(zeros));
  // A stated size equal to the true raw size round-trips.
  EXPECT_EQ(bytesOf(uncompressBuffer(small.data(), small.size(), 1 << 20)), zeros);
  // A stated size beyond what deflate can reach is refused before anything is allocated.
  EXPECT_FALSE(uncompressBuffer(small.data(), small.size(), small.size() * kMaxInflateRatio + 1)
                   .isPresent());
  // Unlike encodeFrame, compressing empty input still gives a present block, and inflating it with
  // size 0 succeeds.
  const TnByteBlock empty = compressBuffer("", 0);
  ASSERT_TRUE(empty.isPresent());
  EXPECT_TRUE(uncompressBuffer(empty.data(), empty.size(), 0).isPresent());
}

}  // namespace

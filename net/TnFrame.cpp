/*
 * Builds and takes apart the two wire forms laid out in TnFrame.h, writing and reading header
 * words big-endian one byte at a time. decodeFrame runs the header checks in the order the bytes
 * arrive, each before reading the size that depends on it, so the error names the first thing
 * wrong. Every failure returns an absent block with err set.
 */
#include "net/TnFrame.h"

#include <cstring>

#include "core/TnErrorTable.h"
#include "core/TnPack.h"
#include "net/TnCompression.h"

namespace {

// Most significant byte first: 300 is written as 00 00 01 2C.
void writeNetLong(char* at, uint32_t value) {
  at[0] = static_cast<char>(value >> 24);
  at[1] = static_cast<char>(value >> 16);
  at[2] = static_cast<char>(value >> 8);
  at[3] = static_cast<char>(value);
}

// The word is read as signed, so FF FF FF FF is -1 and is refused as a length of 0 or less.
int32_t signedWordAt(const char* at) { return static_cast<int32_t>(readNetLong(at)); }

bool fail(TnErr& err, int32_t code) {
  err.setNumber(code);
  return false;
}

// The absent block of a failed decode.
TnByteBlock failed(TnErr& err, int32_t code) {
  fail(err, code);
  return TnByteBlock();
}

TnString signedByteText(char byte) {
  return TnString(static_cast<int>(static_cast<signed char>(byte)));
}

// A length of 0 or less is refused before the limit test; only a length that is too long is kept
// as "LENGTH".
bool checkLength(int32_t length, int64_t limit, TnErr& err) {
  if (length <= 0) return fail(err, TN_ERR_NO_DATA);
  if (length <= limit) return true;
  err.setValue("LENGTH", TnString(length));
  return fail(err, TN_ERR_TCP_TOO_LONG);
}

}  // namespace

// compressBuffer is given the header size as room ahead of the compressed bytes, so the compressed
// length is the block's size less 9. A 1000-byte record that compresses to 120 bytes gives a
// 129-byte block headed 2, 120, 1000.
TnByteBlock encodeFrame(const char* bytes, int64_t length, bool secret) {
  if (length <= 0 || length > kMaxRawLength) return TnByteBlock();
  TnByteBlock frame = compressBuffer(bytes, length, kFrameHeaderSize, secret);
  if (!frame.isPresent()) return frame;
  const int64_t compressed = frame.size() - kFrameHeaderSize;
  frame.data()[0] = static_cast<char>(kFrameVersion);
  writeNetLong(frame.data() + kFrameLengthOffset, static_cast<uint32_t>(compressed));
  writeNetLong(frame.data() + kFrameRawLengthOffset, static_cast<uint32_t>(length));
  return frame;
}

TnByteBlock encodeDatagram(const char* bytes, int64_t length, bool secret) {
  if (length <= 0 || length > kMaxRawLength) return TnByteBlock();
  // No compression: a datagram is 5 header bytes plus the body as it is.
  TnByteBlock datagram = TnByteBlock::allocate(kDatagramHeaderSize + length);
  if (!datagram.isPresent()) return datagram;
  // Marked before the copy, so the body's bytes only ever sit in a block marked secret.
  if (secret) datagram.markSecret();
  datagram.data()[0] = static_cast<char>(kFrameVersion);
  writeNetLong(datagram.data() + 1, static_cast<uint32_t>(length));
  std::memcpy(datagram.data() + kDatagramHeaderSize, bytes, length);
  return datagram;
}

bool checkFrameVersion(unsigned char version, TnErr& err) {
  if (version == kFrameVersion) return true;
  err.setValue("VERSION", signedByteText(static_cast<char>(version)));
  return fail(err, TN_ERR_TCP_VERSION);
}

bool checkCompressedLength(int32_t length, TnErr& err) {
  return checkLength(length, kMaxCompressedLength, err);
}

bool checkRawLength(int32_t length, TnErr& err) { return checkLength(length, kMaxRawLength, err); }

TnByteBlock decodeFrameBody(const char* body, int64_t compressedLength, int64_t rawLength,
                            TnErr& err) {
  TnByteBlock raw = uncompressBuffer(body, compressedLength, rawLength);
  if (!raw.isPresent()) fail(err, TN_ERR_UNCOMPRESS);
  return raw;
}

// Sizes 1 to 4 fail on the compressed word, 5 to 8 on the raw word, and only then is the body's
// size compared. Bytes past the compressed length are ignored.
TnByteBlock decodeFrame(const char* bytes, int64_t size, TnErr& err) {
  if (size < 1) return failed(err, TN_ERR_BLANK_MESSAGE);
  if (!checkFrameVersion(static_cast<unsigned char>(bytes[0]), err)) return TnByteBlock();
  if (size < kFrameRawLengthOffset) return failed(err, TN_ERR_TCP_LENGTH);
  const int32_t compressed = signedWordAt(bytes + kFrameLengthOffset);
  if (!checkCompressedLength(compressed, err)) return TnByteBlock();
  if (size < kFrameHeaderSize) return failed(err, TN_ERR_TCP_LENGTH);
  const int32_t raw = signedWordAt(bytes + kFrameRawLengthOffset);
  if (!checkRawLength(raw, err)) return TnByteBlock();
  if (size - kFrameHeaderSize < compressed) return failed(err, TN_ERR_TCP_SHORT_READ);
  return decodeFrameBody(bytes + kFrameHeaderSize, compressed, raw, err);
}

TnByteBlock decodeDatagram(const char* bytes, int64_t size, TnErr& err) {
  // Five bytes or fewer are refused before the version is read.
  if (size <= kDatagramHeaderSize) return failed(err, TN_ERR_UDP_BLANK_MESSAGE);
  if (static_cast<unsigned char>(bytes[0]) != kFrameVersion) {
    err.setValue("VERSION", signedByteText(bytes[0]));
    return failed(err, TN_ERR_UDP_VERSION);
  }
  const int32_t length = signedWordAt(bytes + 1);
  if (length <= 0) return failed(err, TN_ERR_UDP_BLANK_MESSAGE);
  // A body shorter than its length word is refused; bytes past it are ignored.
  if (length > size - kDatagramHeaderSize) {
    err.setValue("LENGTH", TnString(length));
    return failed(err, TN_ERR_UDP_LENGTH);
  }
  // A copy, so the body does not depend on the received buffer.
  TnByteBlock body = TnByteBlock::copyOf(bytes + kDatagramHeaderSize, length);
  if (!body.isPresent()) fail(err, TN_ERR_NO_MEMORY);
  return body;
}

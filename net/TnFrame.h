// The two message forms on the wire, as pure functions over byte blocks.
//
// TCP frame: byte 2 (the frame version), the compressed length and the raw length as 32-bit
// big-endian words, then the raw bytes compressed by zlib (TnCompression.h).
// UDP datagram: byte 2, the body length as a 32-bit big-endian word, then the body as it is.
//
// The peer chooses every length, so each is checked before anything is allocated for it:
// lengths of 0 or less and lengths above the limits below are refused, sizes are computed in
// 64 bits, and a datagram must hold the body its length word announces. The connection
// (TnConnection.h) reads a frame from a socket piece by piece through the same checks.
#pragma once

#include <cstdint>

#include "core/TnErr.h"
#include "net/TnByteBlock.h"

inline constexpr unsigned char kFrameVersion = 2;
inline constexpr int64_t kFrameHeaderSize = 9;
inline constexpr int64_t kFrameLengthOffset = 1;
inline constexpr int64_t kFrameRawLengthOffset = 5;
inline constexpr int64_t kDatagramHeaderSize = 5;
// The most one datagram holds, and so the longest body: 65530 bytes.
inline constexpr int64_t kMaxDatagramSize = 65535;
inline constexpr int64_t kMaxDatagramBody = kMaxDatagramSize - kDatagramHeaderSize;
// The largest frame accepted: 64 MiB compressed, 256 MiB once decompressed.
inline constexpr int64_t kMaxCompressedLength = int64_t{64} << 20;
inline constexpr int64_t kMaxRawLength = int64_t{256} << 20;

// Building: the whole frame or datagram in one block, ready to send; absent when compression or
// memory fails, or the body is empty (no peer reads one) or longer than a frame may be. With
// `secret` the block is marked as holding a secret, and a frame is compressed by a stream that is
// wiped after.
[[nodiscard]] TnByteBlock encodeFrame(const char* bytes, int64_t length, bool secret = false);
[[nodiscard]] TnByteBlock encodeDatagram(const char* bytes, int64_t length, bool secret = false);

// Checks of a frame's header, in the order its bytes arrive. Each returns true, or false with
// the error set: 18 for another version (the byte kept as "VERSION", signed); 20 for a length
// of 0 or less; 43 for a length beyond its limit (kept as "LENGTH").
[[nodiscard]] bool checkFrameVersion(unsigned char version, TnErr& err);
[[nodiscard]] bool checkCompressedLength(int32_t length, TnErr& err);
[[nodiscard]] bool checkRawLength(int32_t length, TnErr& err);

// The raw bytes of a frame's body, exactly `rawLength` of them; absent with error 21 when the
// body does not decompress to that many bytes, or 14 when memory is short.
[[nodiscard]] TnByteBlock decodeFrameBody(const char* body, int64_t compressedLength,
                                          int64_t rawLength, TnErr& err);

// A whole frame held in memory, header first: its raw bytes, or absent with the error a
// receiving connection would give: 16 when there is no byte at all, 19 when a length word is
// cut short, 41 when the body is, and the errors of the checks above.
[[nodiscard]] TnByteBlock decodeFrame(const char* bytes, int64_t size, TnErr& err);

// One received datagram: its body, or absent with error 30 (5 bytes or fewer, or a length of 0
// or less), 31 (another version), 44 (a length beyond the bytes that arrived) or 14 (memory).
[[nodiscard]] TnByteBlock decodeDatagram(const char* bytes, int64_t size, TnErr& err);

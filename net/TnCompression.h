// Whole-buffer zlib compression as TCP frames carry their bodies: a zlib stream (header and
// checksum) at the default level, byte for byte what zlib's `compress` writes, and its exact
// inverse. Streams are kept in a pool and reset for every buffer, so a small message does not pay
// for setting up zlib's tables again.
//
// A stream keeps what it last read in its own memory until other data passes through. So a
// stream that compressed a secret, or failed part way through inflating (the only case in which
// inflating fills its window), goes back to no pool: it ends, and its memory is zeroed as it is
// freed. Freed stream memory is kept, zeroed, for the streams made after (a few blocks at most),
// so that such a frame does not fault fresh pages in every time.
//
// The pools and the kept memory last as long as the process, so that a thread still compressing
// while the process exits keeps them; at exit or unload only the idle streams and the kept blocks
// go. Safe to call from several threads.
#pragma once

#include <cstdint>

#include "net/TnByteBlock.h"

// Deflate never shrinks data by more than this factor, so a body that claims to grow more on
// decompression is lying.
inline constexpr int64_t kMaxInflateRatio = 1032;

// The compressed form of the bytes, preceded by `headroom` bytes left for the caller (unset);
// absent when compression or its memory fails. With `secret` the block is marked as holding a
// secret and the stream that made it is wiped. REQUIRES: length >= 0, headroom >= 0.
[[nodiscard]] TnByteBlock compressBuffer(const char* bytes, int64_t length, int64_t headroom = 0,
                                         bool secret = false);

// Exactly `rawLength` bytes decompressed from the zlib stream, or absent: when the stream is
// damaged, ends before `rawLength` bytes or holds more, or `rawLength` is beyond what
// `compressedLength` bytes can decompress to (then nothing is allocated). What a failed
// decompression wrote is zeroed before its memory goes.
[[nodiscard]] TnByteBlock uncompressBuffer(const char* bytes, int64_t compressedLength,
                                           int64_t rawLength);

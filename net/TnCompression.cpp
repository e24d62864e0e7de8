#include "net/TnCompression.h"

#include <zlib.h>

#include <limits>

namespace {

// zlib counts in 32 bits; nothing larger is handed to it in one piece.
constexpr int64_t kMaxZlibLength = std::numeric_limits<uInt>::max();

// One zlib stream per thread, set up on first use and reset for every buffer. The settings are
// those of `compress`, so the bytes are the same.
class DeflateStream {
 public:
  DeflateStream() { ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~DeflateStream() {
    if (ready_) deflateEnd(&stream_);
  }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // The compressed size, or -1.
  int64_t compress(const char* in, int64_t inLength, char* out, int64_t outRoom) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return -1;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    stream_.avail_in = static_cast<uInt>(inLength);
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(outRoom);
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return -1;
    return static_cast<int64_t>(stream_.total_out);
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

class InflateStream {
 public:
  InflateStream() { ready_ = inflateInit(&stream_) == Z_OK; }
  ~InflateStream() {
    if (ready_) inflateEnd(&stream_);
  }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  // True when the stream ends with exactly `outLength` bytes written.
  bool uncompress(const char* in, int64_t inLength, char* out, int64_t outLength) {
    if (!ready_ || inflateReset(&stream_) != Z_OK) return false;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    stream_.avail_in = static_cast<uInt>(inLength);
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(outLength);
    return inflate(&stream_, Z_FINISH) == Z_STREAM_END &&
           static_cast<int64_t>(stream_.total_out) == outLength;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

DeflateStream& threadDeflate() {
  thread_local DeflateStream stream;
  return stream;
}

InflateStream& threadInflate() {
  thread_local InflateStream stream;
  return stream;
}

}  // namespace

TnByteBlock compressBuffer(const char* bytes, int64_t length, int64_t headroom) {
  if (length < 0 || length > kMaxZlibLength || headroom < 0) return TnByteBlock();
  const auto bound = static_cast<int64_t>(compressBound(static_cast<uLong>(length)));
  TnByteBlock out = TnByteBlock::allocate(headroom + bound);
  if (!out.isPresent()) return out;
  const int64_t written = threadDeflate().compress(bytes, length, out.data() + headroom, bound);
  if (written < 0) return TnByteBlock();
  out.shorten(headroom + written);
  return out;
}

TnByteBlock uncompressBuffer(const char* bytes, int64_t compressedLength, int64_t rawLength) {
  if (compressedLength <= 0 || compressedLength > kMaxZlibLength || rawLength < 0 ||
      rawLength > compressedLength * kMaxInflateRatio || rawLength > kMaxZlibLength) {
    return TnByteBlock();
  }
  TnByteBlock out = TnByteBlock::allocate(rawLength);
  if (!out.isPresent()) return out;
  if (!threadInflate().uncompress(bytes, compressedLength, out.data(), rawLength)) {
    return TnByteBlock();
  }
  return out;
}

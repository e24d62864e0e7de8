#include "net/TnCompression.h"

#include <zlib.h>

#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/TnWipedMemory.h"

namespace {

// zlib counts in 32 bits; nothing larger is handed to it in one piece.
constexpr int64_t kMaxZlibLength = std::numeric_limits<uInt>::max();

voidpf allocateWiped(voidpf, uInt items, uInt size) {
  return wipedAllocate(static_cast<std::size_t>(items) * size);
}

void freeWiped(voidpf, voidpf block) { wipedFree(block); }

// A stream's memory is zeroed as zlib frees it, so a stream that is dropped after it read a
// secret leaves no copy. The stream itself frees it only when it ends.
z_stream wipedStream() {
  z_stream stream{};
  stream.zalloc = allocateWiped;
  stream.zfree = freeWiped;
  return stream;
}

// A zlib stream, set up once and reset for every buffer. The settings are those of `compress`,
// so the bytes are the same.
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
  z_stream stream_ = wipedStream();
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
  z_stream stream_ = wipedStream();
  bool ready_ = false;
};

// Streams set up once and reused by whichever thread needs one next. They are not thread_local:
// a thread-local object with a destructor keeps the shared object that holds it loaded until the
// thread ends (the loader must still run the destructor), so a plug-in that had compressed one
// frame could never be unloaded. The pool goes with the static objects, at exit or unload.
template <class Stream>
class StreamPool {
 public:
  // A stream of the pool, or a new one when every pooled stream is in use; none when memory is
  // short.
  std::unique_ptr<Stream> take() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (!idle_.empty()) {
        std::unique_ptr<Stream> stream = std::move(idle_.back());
        idle_.pop_back();
        return stream;
      }
    }
    return std::unique_ptr<Stream>(new (std::nothrow) Stream());
  }

  // Keeps the stream for the next caller, up to as many as have been in use at once.
  void giveBack(std::unique_ptr<Stream> stream) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (idle_.size() < kMaxIdle) idle_.push_back(std::move(stream));
  }

 private:
  static constexpr size_t kMaxIdle = 16;

  std::mutex lock_;
  std::vector<std::unique_ptr<Stream>> idle_;
};

// A stream taken from its pool for one buffer and given back after, unless it is retired: then
// it ends, and its memory is wiped as it goes.
template <class Stream>
class PooledStream {
 public:
  explicit PooledStream(StreamPool<Stream>& pool) : pool_(pool), stream_(pool.take()) {}
  ~PooledStream() {
    if (stream_ != nullptr && !retired_) pool_.giveBack(std::move(stream_));
  }
  PooledStream(const PooledStream&) = delete;
  PooledStream& operator=(const PooledStream&) = delete;

  Stream* get() const { return stream_.get(); }
  void retire() { retired_ = true; }

 private:
  StreamPool<Stream>& pool_;
  std::unique_ptr<Stream> stream_;
  bool retired_ = false;
};

StreamPool<DeflateStream>& deflatePool() {
  static StreamPool<DeflateStream> pool;
  return pool;
}

StreamPool<InflateStream>& inflatePool() {
  static StreamPool<InflateStream> pool;
  return pool;
}

}  // namespace

TnByteBlock compressBuffer(const char* bytes, int64_t length, int64_t headroom, bool secret) {
  if (length < 0 || length > kMaxZlibLength || headroom < 0) return TnByteBlock();
  const auto bound = static_cast<int64_t>(compressBound(static_cast<uLong>(length)));
  TnByteBlock out = TnByteBlock::allocate(headroom + bound);
  if (!out.isPresent()) return out;
  if (secret) out.markSecret();
  PooledStream<DeflateStream> stream(deflatePool());
  if (secret) stream.retire();
  if (stream.get() == nullptr) return TnByteBlock();
  const int64_t written = stream.get()->compress(bytes, length, out.data() + headroom, bound);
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
  PooledStream<InflateStream> stream(inflatePool());
  if (stream.get() == nullptr) return TnByteBlock();
  if (!stream.get()->uncompress(bytes, compressedLength, out.data(), rawLength)) {
    stream.retire();
    out.markSecret();
    return TnByteBlock();
  }
  return out;
}

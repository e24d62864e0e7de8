#include "net/TnCompression.h"

#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "core/TnWipedMemory.h"
#include "platform/PlatformLasting.h"

namespace {

// zlib counts in 32 bits; nothing larger is handed to it in one piece.
constexpr int64_t kMaxZlibLength = std::numeric_limits<uInt>::max();

// The memory of zlib streams: every block is zeroed when a stream frees it, so that a stream
// that is dropped after it read a secret leaves no copy, and then kept for the next stream that
// asks for a block of about that size. A stream that met a secret is ended rather than pooled,
// and the next stream takes its place; without the shelf their quarter of a megabyte would go
// back to the system and come back as fresh pages, each faulted in again, on every such frame.
// The shelf keeps its blocks in a fixed array, so that giving back what it keeps when the
// process ends or the build is unloaded leaves no block of its own behind.
class BlockShelf {
 public:
  BlockShelf() = default;
  BlockShelf(const BlockShelf&) = delete;
  BlockShelf& operator=(const BlockShelf&) = delete;

  // A block of at least `size` bytes (a kept one, zeroed when it came back, or a new one), or
  // none when memory is short.
  void* take(std::size_t size) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      const std::size_t fitting = smallestFitting(size);
      if (fitting < count_) {
        void* block = kept_[fitting];
        kept_[fitting] = kept_[--count_];
        return block;
      }
    }
    return wipedAllocate(size);
  }

  // Zeroes the block, then keeps it, or frees it when the shelf is full.
  void put(void* block) {
    if (block == nullptr) return;
    zeroBytes(block, malloc_usable_size(block));
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (count_ < kMaxKept) {
        kept_[count_++] = block;
        return;
      }
    }
    std::free(block);
  }

  // Frees the kept blocks, zeroed already; blocks that streams still use are theirs.
  void releaseIdle() {
    void* idle[kMaxKept];
    std::size_t count = 0;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      count = std::exchange(count_, 0);
      std::copy(kept_, kept_ + count, idle);
    }
    for (std::size_t i = 0; i < count; ++i) std::free(idle[i]);
  }

 private:
  // Enough for the large blocks of a few streams at once (four of 64 KiB each per deflate stream).
  static constexpr std::size_t kMaxKept = 16;

  // The place of the smallest kept block that holds `size` bytes without wasting more than as
  // much again; count_ when there is none.
  std::size_t smallestFitting(std::size_t size) const {
    std::size_t best = count_;
    std::size_t bestSize = 0;
    for (std::size_t at = 0; at < count_; ++at) {
      const std::size_t room = malloc_usable_size(kept_[at]);
      if (room < size || room > 2 * size || (best != count_ && room >= bestSize)) continue;
      best = at;
      bestSize = room;
    }
    return best;
  }

  std::mutex lock_;
  void* kept_[kMaxKept] = {};
  std::size_t count_ = 0;
};

voidpf allocateFromShelf(voidpf shelf, uInt items, uInt size) {
  return static_cast<BlockShelf*>(shelf)->take(static_cast<std::size_t>(items) * size);
}

void returnToShelf(voidpf shelf, voidpf block) { static_cast<BlockShelf*>(shelf)->put(block); }

// A stream whose memory comes from the shelf and goes back to it zeroed. The stream itself
// frees it only when it ends.
z_stream shelvedStream(BlockShelf& shelf) {
  z_stream stream{};
  stream.zalloc = allocateFromShelf;
  stream.zfree = returnToShelf;
  stream.opaque = &shelf;
  return stream;
}

// A zlib stream, set up once and reset for every buffer. The settings are those of `compress`,
// so the bytes are the same.
class DeflateStream {
 public:
  explicit DeflateStream(BlockShelf& shelf) : stream_(shelvedStream(shelf)) {
    ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
  }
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
  z_stream stream_;
  bool ready_ = false;
};

class InflateStream {
 public:
  explicit InflateStream(BlockShelf& shelf) : stream_(shelvedStream(shelf)) {
    ready_ = inflateInit(&stream_) == Z_OK;
  }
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
  z_stream stream_;
  bool ready_ = false;
};

// Streams set up once and reused by whichever thread needs one next. They are not thread_local:
// a thread-local object with a destructor keeps the shared object that holds it loaded until the
// thread ends (the loader must still run the destructor), so a plug-in that had compressed one
// frame could never be unloaded. The idle streams are kept in a fixed array, and end at exit or
// unload; a stream in use goes on until its thread gives it back.
template <class Stream>
class StreamPool {
 public:
  explicit StreamPool(BlockShelf& shelf) : shelf_(shelf) {}
  StreamPool(const StreamPool&) = delete;
  StreamPool& operator=(const StreamPool&) = delete;

  // A stream of the pool, or a new one when every pooled stream is in use; none when memory is
  // short.
  std::unique_ptr<Stream> take() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (count_ > 0) return std::move(idle_[--count_]);
    }
    return std::unique_ptr<Stream>(new (std::nothrow) Stream(shelf_));
  }

  // Keeps the stream for the next caller, up to as many as have been in use at once.
  void giveBack(std::unique_ptr<Stream> stream) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (count_ < kMaxIdle) idle_[count_++] = std::move(stream);
  }

  // Ends the idle streams, outside the lock; their memory goes back to the shelf.
  void releaseIdle() {
    std::unique_ptr<Stream> idle[kMaxIdle];
    {
      const std::lock_guard<std::mutex> hold(lock_);
      for (std::size_t i = 0; i < count_; ++i) idle[i] = std::move(idle_[i]);
      count_ = 0;
    }
  }

 private:
  static constexpr std::size_t kMaxIdle = 16;

  BlockShelf& shelf_;
  std::mutex lock_;
  std::unique_ptr<Stream> idle_[kMaxIdle];
  std::size_t count_ = 0;
};

// A stream taken from its pool for one buffer and given back after, unless it is retired: then
// it ends, and its memory goes back to the shelf wiped.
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

// Never destroyed, so that a thread still compressing at exit keeps its pools and its shelf. At
// exit or unload the idle streams end first, giving their memory back to the shelf, and then the
// shelf lets go of what it keeps.
struct ZlibStreams {
  BlockShelf shelf;
  StreamPool<DeflateStream> deflates{shelf};
  StreamPool<InflateStream> inflates{shelf};

  void releaseIdle() {
    deflates.releaseIdle();
    inflates.releaseIdle();
    shelf.releaseIdle();
  }
};

ZlibStreams& zlibStreams() {
  static PlatformLasting<ZlibStreams> streams;
  return streams.get();
}

}  // namespace

TnByteBlock compressBuffer(const char* bytes, int64_t length, int64_t headroom, bool secret) {
  if (length < 0 || length > kMaxZlibLength || headroom < 0) return TnByteBlock();
  const auto bound = static_cast<int64_t>(compressBound(static_cast<uLong>(length)));
  TnByteBlock out = TnByteBlock::allocate(headroom + bound);
  if (!out.isPresent()) return out;
  if (secret) out.markSecret();
  PooledStream<DeflateStream> stream(zlibStreams().deflates);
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
  PooledStream<InflateStream> stream(zlibStreams().inflates);
  if (stream.get() == nullptr) return TnByteBlock();
  if (!stream.get()->uncompress(bytes, compressedLength, out.data(), rawLength)) {
    stream.retire();
    out.markSecret();
    return TnByteBlock();
  }
  return out;
}

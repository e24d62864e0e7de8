#include "model/job/TnFileLines.h"

#include <algorithm>
#include <cstring>

#include "core/TnFiles.h"

namespace {

constexpr int32_t kBlockBytes = 65536;

}  // namespace

bool TnFileLines::next(TnString& line) {
  for (;;) {
    const char* bytes = pending_.cStr() + start_;
    const int32_t left = pending_.length() - start_;
    const int32_t scanned = std::min(left, kMaxLineBytes);
    const void* end =
        scanned > 0 ? std::memchr(bytes, '\n', static_cast<size_t>(scanned)) : nullptr;
    if (end != nullptr)
      return take(line, static_cast<int32_t>(static_cast<const char*>(end) - bytes) + 1);
    if (left >= kMaxLineBytes) return take(line, kMaxLineBytes);
    if (!readBlock()) return left > 0 && take(line, left);
  }
}

bool TnFileLines::take(TnString& line, int32_t length) {
  line = TnString(pending_.cStr() + start_, length);
  start_ += length;
  return true;
}

bool TnFileLines::readBlock() {
  // What is left of the pending line moves to the front before the block joins it.
  if (start_ > 0) {
    pending_ = TnString(pending_.cStr() + start_, pending_.length() - start_);
    start_ = 0;
  }
  const int32_t before = pending_.length();
  // A block of nothing but skipped bytes adds no text; the next one is read.
  while (!ended_ && pending_.length() == before) {
    const int32_t reached = readRange(pending_);
    if (reached <= offset_) {
      ended_ = true;
      unreadable_ = reached < 0 && offset_ == 0;
    } else {
      offset_ = reached;
    }
  }
  return pending_.length() > before;
}

int32_t TnFileLines::readRange(TnString& out) const {
  return inTree_ ? readTreeFileRange(root_, path_, offset_, kBlockBytes, out)
                 : readFileRange(path_, offset_, kBlockBytes, out);
}

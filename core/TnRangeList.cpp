#include "core/TnRangeList.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

namespace {

// Digits keep accumulating past int32 only up to here; the value is clamped afterwards, so any
// run of digits, however long, reads as the nearest int32 without overflowing on the way.
constexpr int64_t kMagnitudeCeiling = int64_t{1} << 32;

// The first capacity the number array takes, so that short lists grow only once or twice.
constexpr int64_t kInitialCapacity = 16;

// Range texts do not count a carriage return as a blank.
bool isRangeBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int32_t clampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t distanceBetween(int first, int last) {
  const int64_t distance = int64_t{last} - first;
  return distance < 0 ? -distance : distance;
}

void appendWide(TnString& text, int64_t value) {
  char scratch[24];
  const char* end = std::to_chars(scratch, scratch + sizeof scratch, value).ptr;
  text.append(scratch, static_cast<int32_t>(end - scratch));
}

void appendText(TnStringList& out, TnString&& text) {
  auto* owned = new TnString(std::move(text));
  if (!out.append(owned)) delete owned;
}

// A chunk from `first` to `last`: one number, or first-last with "x" and the step above 1.
void appendChunk(TnStringList& out, int64_t first, int64_t last, int64_t step) {
  TnString chunk;
  appendWide(chunk, first);
  if (first != last) {
    chunk += '-';
    appendWide(chunk, last);
    if (step > 1) {
      chunk += 'x';
      appendWide(chunk, step);
    }
  }
  appendText(out, std::move(chunk));
}

// Cuts a run into chunks of n frames; the last chunk takes what remains.
void appendRunChunks(TnStringList& out, int64_t first, int64_t last, int64_t step, int n) {
  int64_t chunkStart = first;
  int64_t taken = 0;
  for (int64_t v = first; v < last; v += step) {
    if (++taken < n) continue;
    appendChunk(out, chunkStart, v, step);
    taken = 0;
    chunkStart = v + step;
  }
  appendChunk(out, chunkStart, last, step);
}

// Appends the midpoints of the intervals `depth` levels below [lo, hi], left to right, and says
// whether there were any. Walking the levels one after the other gives the first-in first-out
// order of halving without keeping a queue of intervals.
bool appendMidpointsAtDepth(const int32_t* items, int32_t lo, int32_t hi, int depth, int32_t* order,
                            int32_t& filled) {
  if (hi - lo <= 1) return false;
  const int32_t mid = lo + (hi - lo) / 2;
  if (depth == 0) {
    order[filled++] = items[mid];
    return true;
  }
  const bool left = appendMidpointsAtDepth(items, lo, mid, depth - 1, order, filled);
  const bool right = appendMidpointsAtDepth(items, mid, hi, depth - 1, order, filled);
  return left || right;
}

}  // namespace

const char* rangeResultText(TnRangeResult result) {
  static_assert(kMaxRangeFrames == 10'000'000, "the message below names the limit");
  switch (result) {
    case TnRangeResult::ok:
      return "";
    case TnRangeResult::tooManyFrames:
      return "frame range refused: it expands to more than 10000000 frames";
    case TnRangeResult::outOfMemory:
      return "frame range refused: not enough memory for its frames";
  }
  return "";
}

TnRangeList::TnRangeList(const TnString& text) { parse(text); }

TnRangeList::~TnRangeList() { delete[] items_; }

bool TnRangeList::parse(const TnString& text) {
  clear();
  return parseText(text);
}

bool TnRangeList::parseText(const TnString& text) {
  result_ = TnRangeResult::ok;
  const int32_t before = count_;
  TnRangeCursor at(text);
  while (parseItem(at) && readComma(at)) {
  }
  if (result_ == TnRangeResult::ok) return true;
  count_ = before;
  return false;
}

void TnRangeList::clear() {
  delete[] items_;
  items_ = nullptr;
  count_ = 0;
  capacity_ = 0;
  result_ = TnRangeResult::ok;
}

int TnRangeList::at(int index) const { return index >= 0 && index < count_ ? items_[index] : 0; }

bool TnRangeList::contains(int n) const {
  return count_ > 0 && std::find(items_, items_ + count_, n) != items_ + count_;
}

bool TnRangeList::containsAll(const TnString& text) const {
  TnRangeList wanted(text);
  TnRangeList have;
  if (wanted.result() != TnRangeResult::ok || !have.copyItemsFrom(*this)) return false;
  wanted.sortUnique();
  have.sortUnique();
  return std::includes(have.items_, have.items_ + have.count_, wanted.items_,
                       wanted.items_ + wanted.count_);
}

bool TnRangeList::append(int n) {
  if (!reserve(int64_t{count_} + 1)) return false;
  items_[count_++] = n;
  return true;
}

void TnRangeList::sort() {
  if (count_ > 1) std::sort(items_, items_ + count_);
}

void TnRangeList::reverse() {
  if (count_ > 1) std::reverse(items_, items_ + count_);
}

TnRangeList& TnRangeList::sortUnique() {
  if (count_ == 0) return *this;
  // Lists from ranges mostly come in ascending order already; checking costs one pass.
  if (!std::is_sorted(items_, items_ + count_)) sort();
  count_ = static_cast<int32_t>(std::unique(items_, items_ + count_) - items_);
  return *this;
}

// Walks a sorted list without duplicates as runs of at least three numbers with a constant step,
// found greedily from the left (the number that ends a run never begins the next), and the
// single numbers between them.
template <class Visit>
void TnRangeList::forEachSpan(Visit visit) const {
  const auto stepBefore = [this](int32_t k) { return int64_t{items_[k]} - items_[k - 1]; };
  for (int32_t i = 0; i < count_;) {
    if (i + 2 >= count_ || stepBefore(i + 1) != stepBefore(i + 2)) {
      visit(Span{items_[i], items_[i], 1, false});
      ++i;
      continue;
    }
    const int64_t step = stepBefore(i + 1);
    int32_t end = i + 2;
    while (end + 1 < count_ && stepBefore(end + 1) == step) ++end;
    visit(Span{items_[i], items_[end], step, true});
    i = end + 1;
  }
}

TnString TnRangeList::toText() {
  sortUnique();
  TnString text;
  if (count_ <= 2) {
    for (int32_t i = 0; i < count_; ++i) {
      if (i > 0) text += ',';
      text.appendInt(items_[i]);
    }
    return text;
  }
  forEachSpan([this, &text](const Span& span) {
    if (text.length() > 0) text += ',';
    if (!span.run) {
      text.appendInt(span.first);
      return;
    }
    text.appendZeroPadded(span.first, width_);
    text += '-';
    text.appendInt(span.last);
    if (span.step > 1) {
      text += 'x';
      appendWide(text, span.step);
    }
  });
  return text;
}

void TnRangeList::splitIntoChunks(int n, TnStringList& out) {
  if (n <= 0 || count_ == 0) return;
  sortUnique();
  if (count_ == 1) {
    appendChunk(out, items_[0], items_[0], 1);
  } else if (count_ == 2 && (n < 2 || int64_t{items_[1]} - items_[0] > INT32_MAX)) {
    // A step beyond 32 bits would read back clamped, so such a pair goes as two chunks.
    appendChunk(out, items_[0], items_[0], 1);
    appendChunk(out, items_[1], items_[1], 1);
  } else if (count_ == 2) {
    appendChunk(out, items_[0], items_[1], int64_t{items_[1]} - items_[0]);
  } else {
    forEachSpan([&out, n](const Span& span) {
      if (span.run) {
        appendRunChunks(out, span.first, span.last, std::max<int64_t>(span.step, 1), n);
      } else {
        appendChunk(out, span.first, span.first, 1);
      }
    });
  }
}

void TnRangeList::splitIntoCount(int parts, TnStringList& out) {
  if (parts <= 0) return;
  const int64_t size = (int64_t{count_} + parts - 1) / parts;
  splitIntoChunks(static_cast<int>(size), out);
}

// The scanners below step a local position and store it back once: the cursor's position could
// otherwise be re-read after every byte, since the compiler must assume a char may alias it.
void TnRangeList::skipBlanks(TnRangeCursor& at) const {
  int32_t position = at.position;
  while (position < at.length && isRangeBlank(at.bytes[position])) ++position;
  at.position = position;
}

bool TnRangeList::readNumber(TnRangeCursor& at, int& value) {
  const bool fromStart = at.position == 0;
  skipBlanks(at);
  if (at.atEnd()) return false;
  const bool negative = at.peek() == '-';
  if (negative) ++at.position;
  int64_t magnitude = 0;
  const int32_t firstDigit = at.position;
  int32_t position = firstDigit;
  for (; position < at.length && isDigit(at.bytes[position]); ++position) {
    magnitude = std::min(magnitude * 10 + (at.bytes[position] - '0'), kMagnitudeCeiling);
  }
  at.position = position;
  const int32_t digits = position - firstDigit;
  value = clampToInt32(negative ? -magnitude : magnitude);
  if (fromStart) width_ = digits;
  return digits > 0;
}

bool TnRangeList::readDash(TnRangeCursor& at) const {
  skipBlanks(at);
  if (at.peek() != '-') return false;
  ++at.position;
  return true;
}

bool TnRangeList::readComma(TnRangeCursor& at) const {
  skipBlanks(at);
  if (at.peek() != ',') return false;
  ++at.position;
  return true;
}

int TnRangeList::readStepMark(TnRangeCursor& at) const {
  skipBlanks(at);
  const char mark = at.peek();
  if (mark != 'x' && mark != 'X') return 0;
  ++at.position;
  return mark == 'x' ? 1 : 2;
}

// One item N, N-M, N-MxS or N-MXS. False when parsing stops here: a malformed item (dropped) or a
// refusal (told by result_).
bool TnRangeList::parseItem(TnRangeCursor& at) {
  int first = 0;
  if (!readNumber(at, first)) return false;
  if (!readDash(at)) return append(first);
  int last = 0;
  if (!readNumber(at, last)) return false;
  const int mark = readStepMark(at);
  if (mark == 0) return appendEvery(first, last, 1);
  int stepRead = 0;
  if (!readNumber(at, stepRead)) return false;
  // Only the size of the step counts, and a step of 0 is taken as 1.
  const int64_t step = std::max<int64_t>(distanceBetween(stepRead, 0), 1);
  return mark == 1 ? appendEvery(first, last, step) : appendAllBut(first, last, step);
}

// first, first±step, ... up to last when it is reached exactly.
// The frames are written through a local pointer, so that the count is not stored back for every
// frame (it is an int32_t like the frames, and the compiler must assume they may overlap).
bool TnRangeList::appendEvery(int first, int last, int64_t step) {
  const int64_t direction = first <= last ? 1 : -1;
  const int64_t total = distanceBetween(first, last) / step + 1;
  if (!reserve(count_ + total)) return false;
  int32_t* out = items_ + count_;
  const auto stride = static_cast<uint32_t>(direction * step);
  const auto start = static_cast<uint32_t>(first);
  // Modulo 2^32: every frame lies between first and last, so the wrapped value is exact, and
  // 32-bit lanes let the compiler write several frames at a time.
  const auto frames = static_cast<uint32_t>(total);
  for (uint32_t k = 0; k < frames; ++k) out[k] = static_cast<int32_t>(start + k * stride);
  count_ += static_cast<int32_t>(total);
  return true;
}

// Every number from first toward last whose distance from first is not a multiple of the step.
// A step of 1 keeps nothing; from 2 on at least half of the walk is kept, so the frame limit
// bounds the walk too.
bool TnRangeList::appendAllBut(int first, int last, int64_t step) {
  if (step == 1) return true;
  const int64_t direction = first <= last ? 1 : -1;
  const int64_t distance = distanceBetween(first, last);
  if (!reserve(count_ + distance - distance / step)) return false;
  int32_t* out = items_ + count_;
  for (int64_t k = 1; k <= distance; ++k) {
    if (k % step != 0) *out++ = static_cast<int32_t>(first + direction * k);
  }
  count_ = static_cast<int32_t>(out - items_);
  return true;
}

void TnRangeList::setFrameLimit(int64_t limit) {
  frameLimit_ = static_cast<int32_t>(std::clamp<int64_t>(limit, 0, kMaxRangeFrames));
}

// Makes room for `total` numbers, growing by doubling; refuses beyond the frame limit.
bool TnRangeList::reserve(int64_t total) {
  if (total > frameLimit_) return refuse(TnRangeResult::tooManyFrames);
  if (total <= capacity_) return true;
  const int64_t grown =
      std::clamp<int64_t>(int64_t{capacity_} * 2, kInitialCapacity, kMaxRangeFrames);
  const int64_t capacity = std::max(total, grown);
  auto* items = new (std::nothrow) int32_t[static_cast<size_t>(capacity)];
  if (items == nullptr) return refuse(TnRangeResult::outOfMemory);
  std::copy(items_, items_ + count_, items);
  delete[] items_;
  items_ = items;
  capacity_ = static_cast<int32_t>(capacity);
  return true;
}

bool TnRangeList::refuse(TnRangeResult why) {
  result_ = why;
  return false;
}

bool TnRangeList::copyItemsFrom(const TnRangeList& other) {
  if (!reserve(other.count_)) return false;
  std::copy(other.items_, other.items_ + other.count_, items_);
  count_ = other.count_;
  return true;
}

TnRangeList& binarySubdivide(TnRangeList& list) {
  const int32_t n = list.count_;
  if (n <= 3) return list;
  auto* order = new (std::nothrow) int32_t[static_cast<size_t>(n)];
  if (order == nullptr) {
    list.refuse(TnRangeResult::outOfMemory);
    return list;
  }
  int32_t filled = 0;
  order[filled++] = list.items_[0];
  order[filled++] = list.items_[n - 1];
  for (int depth = 0; appendMidpointsAtDepth(list.items_, 0, n - 1, depth, order, filled);
       ++depth) {
  }
  delete[] list.items_;
  list.items_ = order;
  list.capacity_ = n;
  return list;
}

void applyRangeOrder(TnRangeList& list, int order) {
  switch (order) {
    case TN_RANGE_ORDER_BINARY:
      // Short lists are left entirely as given, unsorted too, as with the as-given mode.
      if (list.count() <= 3) break;
      list.sort();
      binarySubdivide(list);
      break;
    case TN_RANGE_ORDER_ASCENDING:
      list.sort();
      break;
    case TN_RANGE_ORDER_DESCENDING:
      list.sort();
      list.reverse();
      break;
    case TN_RANGE_ORDER_BINARY_AS_GIVEN:
      binarySubdivide(list);
      break;
    case TN_RANGE_ORDER_REVERSED:
      list.reverse();
      break;
    default:
      break;
  }
}

void parseRangeTriple(const TnString& text, int& start, int& end, int& step) {
  start = 1;
  end = 1;
  step = 1;
  TnRangeList scanner;
  TnRangeCursor at(text);
  if (!scanner.readNumber(at, start)) return;
  end = start;
  if (!scanner.readDash(at) || !scanner.readNumber(at, end)) return;
  if (scanner.readStepMark(at) != 0) scanner.readNumber(at, step);
}

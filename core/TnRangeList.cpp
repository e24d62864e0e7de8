#include "core/TnRangeList.h"

#include "core/TnStringBlocks.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

namespace {

// Digits keep accumulating past int32 only up to here; the value is clamped afterwards, so any
// run of digits, however long, reads as the nearest int32 without overflowing on the way.
constexpr int64_t kMagnitudeCeiling = int64_t{1} << 32;
// So many digits fit an int32, or an int64, whatever they are.
constexpr int32_t kInt32Digits = 9;
constexpr int32_t kUncheckedDigits = 18;

// The first capacity the number array takes, so that short lists grow only once or twice.
constexpr int64_t kInitialCapacity = 16;

// Range texts do not count a carriage return as a blank.
bool isRangeBlank(char c) { return c <= ' ' && (c == ' ' || c == '\t' || c == '\n'); }

int32_t clampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t distanceBetween(int first, int last) {
  const int64_t distance = int64_t{last} - first;
  return distance < 0 ? -distance : distance;
}

// The scanning steps proper. They have internal linkage so that the parse loop gets them
// inlined and keeps its cursor in registers; the member steps only forward to them.
// Returns the byte the blanks end at, 0 at the end of the text.
char skipBlanksAt(TnRangeCursor& at) {
  const char* next = at.next;
  while (next != at.end && isRangeBlank(*next)) ++next;
  at.next = next;
  return at.peek();
}

bool takeMark(TnRangeCursor& at, char mark) {
  if (skipBlanksAt(at) != mark) return false;
  ++at.next;
  return true;
}

// 1 for 'x', 2 for 'X' (both consumed), 0 for anything else.
int takeStepMark(TnRangeCursor& at) {
  const char mark = skipBlanksAt(at);
  if (mark != 'x' && mark != 'X') return 0;
  ++at.next;
  return mark == 'x' ? 1 : 2;
}

// The value of a digit, or more than 9 for any other byte.
unsigned digitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// The value of a run of more than nine digits, clamped to int32. `magnitude` is exact for runs
// that fit 64 bits; longer ones are read again with the ceiling.
int32_t clampedValue(const char* digits, const char* end, uint64_t magnitude, bool negative) {
  int64_t wide = static_cast<int64_t>(magnitude);
  if (end - digits > kUncheckedDigits) {
    wide = 0;
    for (const char* p = digits; p != end; ++p) {
      wide = std::min(wide * 10 + digitValue(*p), kMagnitudeCeiling);
    }
  }
  return clampToInt32(negative ? -wide : wide);
}

// An optional '-' and a run of digits: the count of digits read, with `value` set, or -1 with
// `value` untouched at the end of the text.
inline int32_t scanNumber(TnRangeCursor& at, int& value) {
  const bool negative = skipBlanksAt(at) == '-';
  if (at.atEnd()) return -1;
  if (negative) ++at.next;
  const char* const digits = at.next;
  const char* const end = at.end;
  const char* p = digits;
  // Unsigned, so that a run too long for 64 bits wraps harmlessly until it is read again.
  uint64_t magnitude = 0;
  for (; p != end && digitValue(*p) <= 9; ++p) magnitude = magnitude * 10 + digitValue(*p);
  const auto count = static_cast<int32_t>(p - digits);
  at.next = p;
  if (count <= kInt32Digits) {
    const auto exact = static_cast<int32_t>(magnitude);
    value = negative ? -exact : exact;
  } else {
    value = clampedValue(digits, p, magnitude, negative);
  }
  return count;
}

// One item of a range text, as read before any of its frames is made.
struct RangeItem {
  int first = 0;
  int last = 0;
  int64_t step = 1;
  bool single = true;
  bool allBut = false;
  // The digits of the first number; -1 when the text ended before it.
  int32_t firstDigits = -1;
};

// One item N, N-M, N-MxS or N-MXS. False when none is there: the text ended or the item is
// malformed.
bool readItem(TnRangeCursor& at, RangeItem& item) {
  item.firstDigits = scanNumber(at, item.first);
  if (item.firstDigits <= 0) return false;
  item.single = !takeMark(at, '-');
  if (item.single) return true;
  if (scanNumber(at, item.last) <= 0) return false;
  const int mark = takeStepMark(at);
  item.step = 1;
  item.allBut = mark == 2;
  if (mark == 0) return true;
  int stepRead = 0;
  if (scanNumber(at, stepRead) <= 0) return false;
  // Only the size of the step counts, and a step of 0 is taken as 1.
  item.step = std::max<int64_t>(distanceBetween(stepRead, 0), 1);
  return true;
}

void appendWide(TnString& text, int64_t value) {
  char scratch[24];
  const char* end = std::to_chars(scratch, scratch + sizeof scratch, value).ptr;
  text.append(scratch, static_cast<int32_t>(end - scratch));
}

void appendText(TnStringList& out, TnString* text) {
  if (text != nullptr && !out.append(text)) delete text;
}

char* writeNumber(char* at, char* end, int value) { return std::to_chars(at, end, value).ptr; }

// A chunk from `first` to `last`: one number, or first-last with "x" and the step above 1. It is
// written into a scratch first, so that each chunk string is allocated once, at its final size.
// Steps fit 32 bits: three frames a step apart span it twice.
void appendChunk(TnStringList& out, TnStringBlocks& strings, int first, int last, int step) {
  // Room for three numbers of 11 characters and two marks; a number never takes the last byte,
  // so that a mark always fits after it.
  char text[40];
  char* const textEnd = text + sizeof text - 1;
  char* end = writeNumber(text, textEnd, first);
  if (first != last) {
    *end++ = '-';
    end = writeNumber(end, textEnd, last);
    if (step > 1) {
      *end++ = 'x';
      end = writeNumber(end, textEnd, step);
    }
  }
  appendText(out, strings.make(text, static_cast<int32_t>(end - text)));
}

// Cuts a run into chunks of n frames; the last chunk takes what remains. A step times a chunk
// size fits 64 bits, and every chunk bound lies within the run.
void appendRunChunks(TnStringList& out, TnStringBlocks& strings, int first, int last, int step,
                     int n) {
  const int64_t chunkSpan = int64_t{step} * n;
  int64_t start = first;
  for (; last - start >= chunkSpan; start += chunkSpan) {
    appendChunk(out, strings, static_cast<int>(start), static_cast<int>(start + chunkSpan - step),
                step);
  }
  appendChunk(out, strings, static_cast<int>(start), last, step);
}

// True when every number is above the one before it: sorted and without duplicates. There is no
// early exit, so that the compiler compares many numbers at once.
bool isStrictlyAscending(const int32_t* items, int32_t count) {
  int32_t descents = 0;
  for (int32_t k = 1; k < count; ++k) descents |= items[k - 1] >= items[k] ? 1 : 0;
  return descents == 0;
}

// The step from the number before position k, in a sorted list without duplicates: between 1 and
// 2^32 - 1, so exact as a 32-bit unsigned difference, which packs more steps into one compare.
uint32_t stepBefore(const int32_t* items, int32_t k) {
  return static_cast<uint32_t>(items[k]) - static_cast<uint32_t>(items[k - 1]);
}

// The last position of the run that goes on with `step` past position `end`. Whole blocks are
// compared without an early exit first, which the compiler turns into a few wide compares.
int32_t runEnd(const int32_t* items, int32_t count, int32_t end, uint32_t step) {
  constexpr int32_t kBlock = 64;
  for (; count - end > kBlock; end += kBlock) {
    int32_t breaks = 0;
    for (int32_t k = end + 1; k <= end + kBlock; ++k) {
      breaks |= stepBefore(items, k) != step ? 1 : 0;
    }
    if (breaks != 0) break;
  }
  while (end + 1 < count && stepBefore(items, end + 1) == step) ++end;
  return end;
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
  RangeItem item;
  for (;;) {
    const bool fromStart = at.atStart();
    const bool read = readItem(at, item);
    if (fromStart && item.firstDigits >= 0) width_ = item.firstDigits;
    if (!read) break;
    const bool kept = item.single ? append(item.first)
                                  : appendRange(item.first, item.last, item.step, item.allBut);
    if (!kept || !takeMark(at, ',')) break;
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

void TnRangeList::sort() {
  if (count_ > 1) std::sort(items_, items_ + count_);
}

void TnRangeList::reverse() {
  if (count_ > 1) std::reverse(items_, items_ + count_);
}

TnRangeList& TnRangeList::sortUnique() {
  if (count_ == 0) return *this;
  // Lists from ranges mostly come strictly ascending already; checking costs one pass that
  // writes nothing.
  if (isStrictlyAscending(items_, count_)) return *this;
  if (!std::is_sorted(items_, items_ + count_)) sort();
  count_ = static_cast<int32_t>(std::unique(items_, items_ + count_) - items_);
  return *this;
}

// Walks a sorted list without duplicates as runs of at least three numbers with a constant step,
// found greedily from the left (the number that ends a run never begins the next), and the
// single numbers between them.
template <class Visit>
void TnRangeList::forEachSpan(Visit visit) const {
  for (int32_t i = 0; i < count_;) {
    if (i + 2 >= count_ || stepBefore(items_, i + 1) != stepBefore(items_, i + 2)) {
      visit(Span{items_[i], items_[i], 1, false});
      ++i;
      continue;
    }
    const uint32_t step = stepBefore(items_, i + 1);
    const int32_t end = runEnd(items_, count_, i + 2, step);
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
  TnStringBlocks strings;
  if (count_ == 1) {
    appendChunk(out, strings, items_[0], items_[0], 1);
  } else if (count_ == 2 && (n < 2 || int64_t{items_[1]} - items_[0] > INT32_MAX)) {
    // A step beyond 32 bits would read back clamped, so such a pair goes as two chunks.
    appendChunk(out, strings, items_[0], items_[0], 1);
    appendChunk(out, strings, items_[1], items_[1], 1);
  } else if (count_ == 2) {
    appendChunk(out, strings, items_[0], items_[1], items_[1] - items_[0]);
  } else {
    forEachSpan([&out, &strings, n](const Span& span) {
      if (span.run) {
        appendRunChunks(out, strings, span.first, span.last, static_cast<int>(span.step), n);
      } else {
        appendChunk(out, strings, span.first, span.first, 1);
      }
    });
  }
}

void TnRangeList::splitIntoCount(int parts, TnStringList& out) {
  if (parts <= 0) return;
  const int64_t size = (int64_t{count_} + parts - 1) / parts;
  splitIntoChunks(static_cast<int>(size), out);
}

void TnRangeList::skipBlanks(TnRangeCursor& at) const { skipBlanksAt(at); }

bool TnRangeList::readNumber(TnRangeCursor& at, int& value) {
  const bool fromStart = at.atStart();
  const int32_t digits = scanNumber(at, value);
  if (digits < 0) return false;
  if (fromStart) width_ = digits;
  return digits > 0;
}

bool TnRangeList::readDash(TnRangeCursor& at) const { return takeMark(at, '-'); }

bool TnRangeList::readComma(TnRangeCursor& at) const { return takeMark(at, ','); }

int TnRangeList::readStepMark(TnRangeCursor& at) const { return takeStepMark(at); }

bool TnRangeList::appendRange(int first, int last, int64_t step, bool allBut) {
  return allBut ? appendAllBut(first, last, step) : appendEvery(first, last, step);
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

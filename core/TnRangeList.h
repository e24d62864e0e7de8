// Frame ranges: `TnRangeList` turns range texts such as 1-100x2,200 into an ordered list of frame
// numbers that it owns, reorders it for rendering, and cuts it into chunk texts. The list keeps
// the order in which the numbers were produced, duplicates included, until it is reordered.
//
// Range grammar: items N, N-M (every frame from N to M, either way), N-MxS (every S-th frame
// from N toward M) and N-MXS (all but every S-th frame), separated by commas; blanks are space,
// tab and line feed. Parsing stops silently at the first malformed item and keeps what came
// before. Numbers beyond 32 bits are clamped to the nearest int32 value.
#pragma once

#include <cstdint>

#include "core/TnBase.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

// The most numbers one list holds, and the most strings one `expandRangeText` call appends. Real
// jobs stay far below it (three hours at 24 frames a second is 259,200 frames), while a typo
// such as 1-2000000000 would otherwise ask for 8 GB of integers, and over 100 GB once expanded to
// strings. At the limit a list takes 40 MB, and its strings about 1 GB.
inline constexpr int32_t kMaxRangeFrames = 10'000'000;

// Why a range was refused. A refused list is empty; a refused expansion appends nothing.
enum class TnRangeResult { ok, tooManyFrames, outOfMemory };

// The message for a result; empty for ok.
const char* rangeResultText(TnRangeResult result);

// Order modes of `expandRangeText` and `applyRangeOrder`; any other value keeps the order as
// given. No mode removes duplicates.
inline constexpr int TN_RANGE_ORDER_AS_GIVEN = 0;
// Sorted, then binary subdivision; a list of 3 or fewer numbers stays as given, unsorted.
inline constexpr int TN_RANGE_ORDER_BINARY = 1;
inline constexpr int TN_RANGE_ORDER_ASCENDING = 2;
inline constexpr int TN_RANGE_ORDER_DESCENDING = 3;
inline constexpr int TN_RANGE_ORDER_BINARY_AS_GIVEN = 4;  // binary subdivision of the given order
inline constexpr int TN_RANGE_ORDER_REVERSED = 5;

// A read position in a range text. Reading at the end yields the byte 0, which matches nothing.
struct TnRangeCursor {
  explicit TnRangeCursor(const TnString& text)
      : start(text.cStr()), next(start), end(start + text.length()) {}

  bool atStart() const { return next == start; }
  bool atEnd() const { return next == end; }
  char peek() const { return atEnd() ? 0 : *next; }

  const char* start;
  const char* next;
  const char* end;
};

class TnRangeList : public TnBase {
 public:
  static constexpr int kTypeCode = 89;

  TnRangeList() = default;
  explicit TnRangeList(const TnString& text);
  TnRangeList(const TnRangeList&) = delete;
  TnRangeList& operator=(const TnRangeList&) = delete;
  ~TnRangeList() override;

  int typeCode() const override { return kTypeCode; }

  // Replaces the numbers by those of the text. False, with the list empty and `result` telling
  // why, when the text would produce more numbers than the frame limit or memory runs out.
  bool parse(const TnString& text);
  // Appends the numbers of the text; refused as `parse` is, with the earlier numbers kept.
  bool parseText(const TnString& text);
  // Frees the numbers and forgets a refusal; the width stays.
  void clear();
  // The most numbers the list takes: kMaxRangeFrames, or less for a caller with a lower limit,
  // so that a text past it is refused before its numbers are made.
  void setFrameLimit(int64_t limit);

  int count() const { return count_; }
  // The number at the index, or 0 when the index is out of range.
  int at(int index) const { return index >= 0 && index < count_ ? items_[index] : 0; }
  // The digit count of the first number of the last parsed text, for zero padding.
  int width() const { return width_; }
  TnRangeResult result() const { return result_; }

  bool contains(int n) const;
  // True when every number of the text is in this list (also when the text has none); false
  // when the text is refused.
  bool containsAll(const TnString& text) const;
  // False, with the list unchanged, when it is full or memory runs out. Inline, so that a long
  // comma list is read without a call per number.
  bool append(int n) {
    if ((count_ >= capacity_ || count_ >= frameLimit_) && !reserve(int64_t{count_} + 1)) {
      return false;
    }
    items_[count_++] = n;
    return true;
  }

  void sort();
  void reverse();
  TnRangeList& sortUnique();

  // The compressed range text: runs of three or more numbers with a constant step are written
  // as first-last or first-lastxstep, the first padded to the width. Sorts and removes
  // duplicates first.
  TnString toText();
  // Appends chunk texts of at most n frames each, in ascending order; a number outside a run of
  // constant step is a chunk of its own. Sorts and removes duplicates first. Nothing for n <= 0.
  void splitIntoChunks(int n, TnStringList& out);
  // Chunks of count / parts frames, rounded up; nothing for parts <= 0.
  void splitIntoCount(int parts, TnStringList& out);

  // Scanning steps: each skips blanks first, then reads at the cursor and advances it.
  void skipBlanks(TnRangeCursor& at) const;
  // An optional '-' and a run of digits. Fails without touching `value` at the end of the text;
  // otherwise sets it (0 when no digit followed) and succeeds when a digit was read. Read from
  // the very start of the text, it records the digit count as the width.
  bool readNumber(TnRangeCursor& at, int& value);
  bool readDash(TnRangeCursor& at) const;
  bool readComma(TnRangeCursor& at) const;
  // 1 for 'x', 2 for 'X' (both consumed), 0 for anything else.
  int readStepMark(TnRangeCursor& at) const;

  friend TnRangeList& binarySubdivide(TnRangeList& list);

 private:
  // A stretch of the sorted list: a run of constant step, or a single number (first == last).
  struct Span {
    int32_t first;
    int32_t last;
    int64_t step;
    bool run;
  };

  // N-M, N-MxS (allBut false) or N-MXS (allBut true).
  bool appendRange(int first, int last, int64_t step, bool allBut);
  bool appendEvery(int first, int last, int64_t step);
  bool appendAllBut(int first, int last, int64_t step);
  bool reserve(int64_t total);
  bool refuse(TnRangeResult why);
  bool copyItemsFrom(const TnRangeList& other);
  template <class Visit>
  void forEachSpan(Visit visit) const;

  int32_t* items_ = nullptr;
  int32_t count_ = 0;
  int32_t width_ = 0;
  int32_t capacity_ = 0;
  int32_t frameLimit_ = kMaxRangeFrames;
  TnRangeResult result_ = TnRangeResult::ok;
};

// Reorders the list so that the first and the last frame come first and the middle is filled in
// by halving, breadth first. Lists of 3 or fewer numbers stay as they are.
TnRangeList& binarySubdivide(TnRangeList& list);

// Reorders the list by an order mode (TN_RANGE_ORDER_...).
void applyRangeOrder(TnRangeList& list, int order);

// Reads one item N, N-M or N-MxS (or X) into start, end and step, each 1 unless read; a failed
// read leaves its output as it was at the end of the text and 0 elsewhere. Nothing is checked.
void parseRangeTriple(const TnString& text, int& start, int& end, int& step);

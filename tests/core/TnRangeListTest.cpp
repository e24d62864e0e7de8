/*
 * Checks frame-range parsing and what is built on it. TnRangeList reads texts such as "1-10x3,20"
 * into ints with a zero-pad width, clamps numbers to int32 and refuses a parse that would pass
 * kMaxRangeFrames; it also sorts, subdivides, chunks and compresses back to text. expandRangeText
 * turns comma items and bracket patterns into strings in a chosen order, and parseRangeTriple
 * reads one start, end and step. Hand-written versions of the halving order, run marking and
 * chunking are compared with the library on sequential and random lists.
 */
#include "core/TnRangeList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/TnRangePattern.h"
#include "support/TnFormTesting.h"

namespace {

using Numbers = std::vector<int>;
using Strings = std::vector<std::string>;

Numbers numbersOf(const TnRangeList& list) {
  Numbers numbers;
  for (int i = 0; i < list.count(); ++i) numbers.push_back(list.at(i));
  return numbers;
}

Strings stringsOf(const TnStringList& list) {
  Strings strings;
  for (int i = 0; i < list.count(); ++i) strings.push_back(str(*list.at(i)));
  return strings;
}

// The span is inclusive and empty when last < first, as for n = 0 in BinarySubdivide.
Numbers span(int first, int last) {
  Numbers numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

// Appends without parsing and returns the list, so calls can chain.
TnRangeList& fill(TnRangeList& list, const Numbers& numbers) {
  for (int n : numbers) list.append(n);
  return list;
}

// The whole list as a comma list, for texts that would be long to write out.
std::string commaList(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += (n > 1 ? "," : "") + std::to_string(n);
  return text;
}

TEST(TnRangeGrammar, ItemsAndWidth) {
  struct Case {
    std::string text;
    Numbers numbers;
    int width;
  };
  const std::vector<Case> cases = {
      {"1-10x3", {1, 4, 7, 10}, 1},
      {"10-1x3", {10, 7, 4, 1}, 2},
      {"1-10X3", {2, 3, 5, 6, 8, 9}, 1},
      {"10-1X3", {9, 8, 6, 5, 3, 2}, 2},
      {"5-1X2", {4, 2}, 1},
      {"1, 3, 5-7", {1, 3, 5, 6, 7}, 1},
      {"-3-2", {-3, -2, -1, 0, 1, 2}, 1},
      {"5--3", {5, 4, 3, 2, 1, 0, -1, -2, -3}, 1},
      {"0001-0005", {1, 2, 3, 4, 5}, 4},
      {"1-10x0", span(1, 10), 1},
      {"1-10x-4", {1, 5, 9}, 1},
      {"1-5x", {}, 1},
      {"2,1-5x,7", {2}, 1},
      {"7,3,3,1", {7, 3, 3, 1}, 1},
      {"5-5", {5}, 1},
      {"10-8", {10, 9, 8}, 2},
      {"1 - 3 ,\t5", {1, 2, 3, 5}, 1},
      {"1-\n3", {1, 2, 3}, 1},
      {"1 2", {1}, 1},
      {"  07-9", {7, 8, 9}, 2},
      {"1,2,x", {1, 2}, 1},
      {"1-3,a,5", {1, 2, 3}, 1},
      {"1-5X1", {}, 1},
      {"1-5X1,7", {7}, 1},
      {"1\r,2", {1}, 1},
      {"x5", {}, 0},
      {"a-3", {}, 0},
      {"- 5", {}, 0},
      {"+5", {}, 0},
      {"", {}, 0},
  };
  // From the cases: "a-b" runs either way, inclusive. "xN" keeps every Nth frame from a ("1-10x3"
  // gives 1, 4, 7, 10) and "XN" keeps the rest ("1-5X1" keeps nothing). Step 0 acts as 1, a
  // negative step counts by its size, and "1-5x" drops only its own item. Parsing stops quietly at
  // the first character it cannot use ("1 2", "1\r,2"). Width counts the first number's digits
  // including zeros, and is 0 when nothing parsed.
  for (const Case& c : cases) {
    TnRangeList list(tn(c.text));
    EXPECT_EQ(numbersOf(list), c.numbers) << c.text;
    EXPECT_EQ(list.width(), c.width) << c.text;
    EXPECT_EQ(list.result(), TnRangeResult::ok) << c.text;
  }
}

// Numbers past 32 bits clamp to the nearest int32, and steps and distances are computed wide,
// so ranges at the ends of the int32 range come out exact.
TEST(TnRangeGrammar, NumbersAtAndBeyondTheInt32Limits) {
  struct Case {
    std::string text;
    Numbers numbers;
  };
  const std::vector<Case> cases = {
      {"2147483647", {INT_MAX}},
      {"2147483648", {INT_MAX}},
      {"99999999999999999999999999", {INT_MAX}},
      {"-2147483648", {INT_MIN}},
      {"-99999999999", {INT_MIN}},
      {"2147483645-99999999999", {2147483645, 2147483646, INT_MAX}},
      {"-2147483648--2147483646", {INT_MIN, -2147483647, -2147483646}},
      {"2147483647-2147483645", {INT_MAX, 2147483646, 2147483645}},
      {"2147483640-2147483647x3", {2147483640, 2147483643, 2147483646}},
      {"0-2147483647x1073741824", {0, 1073741824}},
      {"-2147483648-2147483647x2147483647", {INT_MIN, -1, 2147483646}},
      {"2147483647--2147483648x2147483647", {INT_MAX, 0, -2147483647}},
      {"1-5x-2147483648", {1}},
      {"1-3x99999999999", {1}},
      {"00000000000000000000000000000000000000007", {7}},
      {"-000000000000000000000000000000002147483648", {INT_MIN}},
      {"9223372036854775807", {INT_MAX}},
      {"18446744073709551617", {INT_MAX}},
      {"-18446744073709551617", {INT_MIN}},
  };
  // Traced: in "0-2147483647x1073741824" the frame after 1073741824 would be 2147483648, past
  // INT_MAX, so the walk stops at two frames; a step at or beyond 2^31 leaves only the start.
  for (const Case& c : cases) {
    TnRangeList list(tn(c.text));
    EXPECT_EQ(numbersOf(list), c.numbers) << c.text;
  }
  // The width counts all 41 digits written, though the value is 7.
  EXPECT_EQ(TnRangeList(tn(std::string(40, '0') + "7")).width(), 41);
}

TEST(TnRangeGrammar, HugeRangesAreRefusedWithoutBeingBuilt) {
  const std::vector<std::string> refused = {
      "0-10000000",
      "1-2147483647",
      "-2147483648-2147483647",
      "2147483647--2147483648",
      "1-2000000000X2",
      "-2147483648-2147483647x1",
      "0-100000000x10",
      "1-6000000,1-6000000",
      "1-99999999999999999999",
      "-2147483648-2147483647X2147483647",
  };
  // Each text would expand past the limit, some only in total, as with two 6000000-frame items.
  // The list first holds 3 and is empty after the refusal, so parse replaces rather than appends.
  for (const std::string& text : refused) {
    TnRangeList list;
    list.append(3);
    EXPECT_FALSE(list.parse(tn(text))) << text;
    EXPECT_EQ(list.result(), TnRangeResult::tooManyFrames) << text;
    EXPECT_EQ(list.count(), 0) << text;
  }
  EXPECT_STREQ(rangeResultText(TnRangeResult::tooManyFrames),
               "frame range refused: it expands to more than 10000000 frames");
  EXPECT_STREQ(rangeResultText(TnRangeResult::ok), "");
}

TEST(TnRangeGrammar, LimitIsExactAndAppendingPastItIsRefused) {
  TnRangeList list(tn("1-10000000"));
  ASSERT_EQ(list.result(), TnRangeResult::ok);
  // "1-10000000" parses to exactly kMaxRangeFrames numbers, so the limit is inclusive; one more
  // append is refused and the count stays.
  ASSERT_EQ(list.count(), kMaxRangeFrames);
  EXPECT_EQ(list.at(kMaxRangeFrames - 1), 10000000);
  EXPECT_FALSE(list.append(1));
  EXPECT_EQ(list.result(), TnRangeResult::tooManyFrames);
  EXPECT_EQ(list.count(), kMaxRangeFrames);

  // All but every second frame of a long walk is far below the limit and needs no long loop.
  TnRangeList sparse(tn("1-2000000000X1,5"));
  EXPECT_EQ(numbersOf(sparse), Numbers{5});
}

TEST(TnRangeGrammar, ParseTextAppendsAndARefusalKeepsTheEarlierNumbers) {
  TnRangeList list(tn("1-2"));
  EXPECT_TRUE(list.parseText(tn("9")));
  EXPECT_EQ(numbersOf(list), (Numbers{1, 2, 9}));
  // The refused text also held 5, which is not kept: a refused parseText adds none of its numbers,
  // and a later success sets the result back to ok.
  EXPECT_FALSE(list.parseText(tn("5,1-10000000")));
  EXPECT_EQ(numbersOf(list), (Numbers{1, 2, 9}));
  EXPECT_TRUE(list.parseText(tn("4")));
  EXPECT_EQ(list.result(), TnRangeResult::ok);
}

TEST(TnRangeGrammar, LongCommaListsParseInLinearTime) {
  TnRangeList list(tn(commaList(300000)));
  EXPECT_EQ(list.count(), 300000);
  EXPECT_EQ(list.at(299999), 300000);
}

TEST(TnRangeList, AccessSortAndContainment) {
  TnRangeList list(tn("5,1,5,3,1"));
  EXPECT_EQ(list.typeCode(), 89);
  // Indices outside the list, negative or past the end, read as 0.
  EXPECT_EQ(list.at(-1), 0);
  EXPECT_EQ(list.at(5), 0);
  EXPECT_TRUE(list.contains(3));
  EXPECT_FALSE(list.contains(2));
  EXPECT_TRUE(list.containsAll(tn("1,3,3,5")));
  EXPECT_FALSE(list.containsAll(tn("1-3")));
  // containsAll parses its text first. Empty or unreadable text holds no numbers and so is
  // contained, while a text refused for size gives false.
  EXPECT_TRUE(list.containsAll(tn("")));
  EXPECT_TRUE(list.containsAll(tn("x")));
  EXPECT_FALSE(list.containsAll(tn("1-10000001")));
  EXPECT_EQ(numbersOf(list), (Numbers{5, 1, 5, 3, 1})) << "containsAll leaves the list as it is";
  list.reverse();
  EXPECT_EQ(numbersOf(list), (Numbers{1, 3, 5, 1, 5}));
  list.sort();
  EXPECT_EQ(numbersOf(list), (Numbers{1, 1, 3, 5, 5}));
  // sortUnique sorts and drops repeats in the list itself, as the count after it in
  // SortsLongOrderedListsQuickly shows.
  EXPECT_EQ(numbersOf(list.sortUnique()), (Numbers{1, 3, 5}));
}

TEST(TnRangeList, ClearKeepsTheWidthAndAnEmptyTextLeavesIt) {
  TnRangeList list(tn("0001-3"));
  // clear keeps width 4, and whitespace-only text leaves it, while "x" resets it to 0.
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.width(), 4);
  list.parse(tn(" \t"));
  EXPECT_EQ(list.width(), 4);
  list.parse(tn("x"));
  EXPECT_EQ(list.width(), 0);
}

TEST(TnRangeList, SortsLongOrderedListsQuickly) {
  // 400000 numbers in two ordered halves, one rising and one falling, which the sort must get
  // through quickly.
  TnRangeList list(tn("1-200000,200000-1"));
  list.sort();
  EXPECT_EQ(list.at(0), 1);
  EXPECT_EQ(list.at(399999), 200000);
  list.sortUnique();
  EXPECT_EQ(list.count(), 200000);
}

// The halving order as first-in first-out intervals, for comparison.
Numbers subdivideWithQueue(const Numbers& items) {
  // For more than three items: first, last, then the midpoint of each interval in first-in
  // first-out order; an interval with a gap of one has no interior. With 1..10 at indices 0..9,
  // this gives 1, 10, then index 4 = 5 from (0,9), index 2 = 3 from (0,4), index 6 = 7 from (4,9),
  // then 2, 4, 6, 8 and last index 8 = 9.
  const int n = static_cast<int>(items.size());
  if (n <= 3) return items;
  Numbers result = {items[0], items[n - 1]};
  std::deque<std::pair<int, int>> queue = {{0, n - 1}};
  while (!queue.empty()) {
    const auto [lo, hi] = queue.front();
    queue.pop_front();
    if (hi - lo <= 1) continue;
    const int mid = lo + (hi - lo) / 2;
    result.push_back(items[mid]);
    queue.emplace_back(lo, mid);
    queue.emplace_back(mid, hi);
  }
  return result;
}

TEST(TnRangeList, BinarySubdivide) {
  TnRangeList ten(tn("1-10"));
  EXPECT_EQ(numbersOf(binarySubdivide(ten)), (Numbers{1, 10, 5, 3, 7, 2, 4, 6, 8, 9}));
  TnRangeList three(tn("3,1,2"));
  EXPECT_EQ(numbersOf(binarySubdivide(three)), (Numbers{3, 1, 2}));
  TnRangeList empty;
  EXPECT_EQ(binarySubdivide(empty).count(), 0);

  // Sizes 0 to 300 cross the three-item cutoff and many interval shapes; the million-item list
  // checks a large input.
  for (int n = 0; n <= 300; ++n) {
    const Numbers items = span(100, 100 + n - 1);
    TnRangeList list;
    EXPECT_EQ(numbersOf(binarySubdivide(fill(list, items))), subdivideWithQueue(items)) << n;
  }
  TnRangeList big;
  const Numbers items = span(1, 1000003);
  EXPECT_EQ(numbersOf(binarySubdivide(fill(big, items))), subdivideWithQueue(items));
}

TEST(TnRangeList, OrderModes) {
  struct Case {
    int order;
    std::string text;
    Strings strings;
  };
  const Strings upToTen = {"1", "10", "5", "3", "7", "2", "4", "6", "8", "9"};
  const Strings downFromTen = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"};
  // BINARY sorts before halving, so "10-1" matches "1-10", while BINARY_AS_GIVEN halves the given
  // order: 10, 1, then index 4 = 6, index 2 = 8, index 6 = 4 and so on. With three items, BINARY
  // leaves "3,1,2" as given, duplicates stay, and orders 9 and -1 behave as AS_GIVEN.
  const std::vector<Case> cases = {
      {TN_RANGE_ORDER_BINARY, "1-10", upToTen},
      {TN_RANGE_ORDER_BINARY_AS_GIVEN, "1-10", upToTen},
      {TN_RANGE_ORDER_BINARY, "10-1", upToTen},
      {TN_RANGE_ORDER_BINARY_AS_GIVEN, "10-1", {"10", "1", "6", "8", "4", "9", "7", "5", "3", "2"}},
      {TN_RANGE_ORDER_DESCENDING, "1-10", downFromTen},
      {TN_RANGE_ORDER_REVERSED, "1-10", downFromTen},
      {TN_RANGE_ORDER_BINARY, "10,1,5,5", {"1", "10", "5", "5"}},
      {TN_RANGE_ORDER_BINARY, "3,1,2", {"3", "1", "2"}},
      {TN_RANGE_ORDER_BINARY_AS_GIVEN, "3,1,2", {"3", "1", "2"}},
      {TN_RANGE_ORDER_ASCENDING, "3,1,2,1", {"1", "1", "2", "3"}},
      {TN_RANGE_ORDER_DESCENDING, "3,1,2,1", {"3", "2", "1", "1"}},
      {TN_RANGE_ORDER_REVERSED, "3,1,2", {"2", "1", "3"}},
      {TN_RANGE_ORDER_AS_GIVEN, "3,1,2", {"3", "1", "2"}},
      {9, "3,1,2", {"3", "1", "2"}},
      {-1, "3,1,2", {"3", "1", "2"}},
  };
  for (const Case& c : cases) {
    TnStringList out;
    EXPECT_EQ(expandRangeText(c.order, tn(c.text), out), TnRangeResult::ok);
    EXPECT_EQ(stringsOf(out), c.strings) << c.text << " in order " << c.order;
  }
}

TEST(TnRangeExpand, PlainTextsAndPatterns) {
  struct Case {
    int order;
    std::string text;
    Strings strings;
  };
  const std::vector<Case> cases = {
      {0,
       "img.[001-003].exr, other.exr",
       {"img.001.exr", "img.002.exr", "img.003.exr", "other.exr"}},
      {0, "a [1-3] b", {"a1b", "a2b", "a3b"}},
      {1,
       "f[1-9].tif",
       {"f1.tif", "f9.tif", "f5.tif", "f3.tif", "f7.tif", "f2.tif", "f4.tif", "f6.tif", "f8.tif"}},
      {0, "[abc]x", {}},
      {0, "a[]b", {}},
      {0, "", {}},
      {0, " \t", {}},
      {0, "shot_a, shot_b", {"shot_a", "shot_b"}},
      {0, "a[1-3, 5]b", {"a1]b", "a2]b", "a3]b"}},
      {0, "a[1-2]b[3-4]", {"a1b[3-4]", "a2b[3-4]"}},
      {0, "a[", {"a["}},
      {0, "a[1-2", {"a1", "a2"}},
      {0, "1-3,5", {"1", "2", "3", "5"}},
      {0, "0001-0003", {"1", "2", "3"}},
      {0, "1-3\r", {"1-3"}},
      {0, "x1", {"x1"}},
      {0, "f[0001-0003]", {"f0001", "f0002", "f0003"}},
      {0, "f[10-8]", {"f10", "f09", "f08"}},
      {0, "[-2-1]", {"-2", "-1", "0", "1"}},
      {0, "a,,b", {"a", "", "b"}},
      {3, "s[1-2],t[5-6]", {"s2", "s1", "t6", "t5"}},
  };
  // A bracketed range expands in place with its item's prefix and suffix, drops the spaces around
  // it, and pads to its first number's width ("f[10-8]" gives f10, f09, f08); only the first
  // bracket expands. A bare plain range expands unpadded, other text is kept as written, an empty
  // item between commas stays, and order 3 reverses within each item.
  for (const Case& c : cases) {
    TnStringList out;
    EXPECT_EQ(expandRangeText(c.order, tn(c.text), out), TnRangeResult::ok);
    EXPECT_EQ(stringsOf(out), c.strings) << c.text;
  }
}

TEST(TnRangeExpand, PaddingBeyondThirtyDigitsStaysBounded) {
  TnStringList out;
  // The 41-digit first number would pad to 41 digits; the output pads to 30.
  expandRangeText(0, tn("f[" + std::string(40, '0') + "1-2]"), out);
  EXPECT_EQ(stringsOf(out),
            (Strings{"f" + std::string(29, '0') + "1", "f" + std::string(29, '0') + "2"}));
}

TEST(TnRangeExpand, RefusedExpansionsAppendNothing) {
  const std::vector<std::string> refused = {
      "1-10000001",
      "a[1-10000001]",
      "a[1-6000000],b[1-6000000]",
      "a[1-9999999],b,c",
  };
  // The last text counts 9999999 frames plus two plain items, one past the limit, so plain items
  // count too; "keep" survives each refusal.
  for (const std::string& text : refused) {
    TnStringList out;
    out.append(new TnString("keep"));
    EXPECT_EQ(expandRangeText(0, tn(text), out), TnRangeResult::tooManyFrames) << text;
    EXPECT_EQ(stringsOf(out), Strings{"keep"}) << text;
  }
}

TEST(TnRangeExpand, LongCommaListsExpandInLinearTime) {
  TnStringList out;
  out.append(new TnString("keep"));
  EXPECT_EQ(expandRangeText(0, tn(commaList(100000)), out), TnRangeResult::ok);
  ASSERT_EQ(out.count(), 100001);
  EXPECT_EQ(str(*out.at(0)), "keep");
  EXPECT_EQ(str(*out.at(100000)), "100000");
  TnStringList names;
  std::string patterns;
  for (int n = 0; n < 20000; ++n) patterns += "s" + std::to_string(n) + "[1-2],";
  EXPECT_EQ(expandRangeText(0, tn(patterns), names), TnRangeResult::ok);
  EXPECT_EQ(names.count(), 40000);
}

TEST(TnRangeExpand, IsPlainRangeText) {
  // Empty or whitespace-only text is not plain. In these cases neither are '\r', ';', 'a', or a
  // text starting with ',', 'x' or 'X'.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"1-3", true}, {"1-3x2,5X2\t\n", true}, {"-", true},   {" x1", true},
      {"", false},   {" \t\n", false},        {"x1", false}, {"X", false},
      {",1", false}, {"1\r", false},          {"a", false},  {"1-3;", false},
  };
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(isPlainRangeText(tn(text)), plain) << text;
  }
}

TEST(TnRangeChunks, SplitIntoChunks) {
  struct Case {
    std::string text;
    int size;
    Strings chunks;
  };
  const std::vector<Case> cases = {
      {"1-10", 3, {"1-3", "4-6", "7-9", "10"}},
      {"1-9", 3, {"1-3", "4-6", "7-9"}},
      {"1-10x2", 2, {"1-3x2", "5-7x2", "9"}},
      {"1-20x5", 2, {"1-6x5", "11-16x5"}},
      {"10-1", 4, {"1-4", "5-8", "9-10"}},
      {"1-3,5,7,9", 2, {"1-2", "3", "5-7x2", "9"}},
      {"1,3,7", 10, {"1", "3", "7"}},
      {"5", 4, {"5"}},
      {"1-4,6,8", 10, {"1-4", "6", "8"}},
      {"1-3,7", 1, {"1", "2", "3", "7"}},
      {"1,5", 2, {"1-5x4"}},
      {"1,2", 2, {"1-2"}},
      {"5,1,5", 2, {"1-5x4"}},
      {"1,5", 1, {"1", "5"}},
      {"0005-0007", 5, {"5-7"}},
      {"1-10", 0, {}},
      {"1-10", -1, {}},
      {"", 3, {}},
      // A step beyond 32 bits would read back clamped, as other frames: two chunks instead.
      {"-2147483648,2147483647", 2, {"-2147483648", "2147483647"}},
      {"2147483645-2147483647", 2, {"2147483645-2147483646", "2147483647"}},
      {"-2147483647-2147483647x2147483647", 2, {"-2147483647-0x2147483647", "2147483647"}},
  };
  // The list is taken sorted and without repeats ("5,1,5" by 2 gives "1-5x4"), cut into runs, and
  // each run into chunks of size frames. "1-3,5,7,9" by 2 runs as 1-3 and 5-9x2, giving 1-2, 3,
  // 5-7x2, 9. A size of zero or less gives nothing.
  for (const Case& c : cases) {
    TnRangeList list(tn(c.text));
    TnStringList out;
    list.splitIntoChunks(c.size, out);
    EXPECT_EQ(stringsOf(out), c.chunks) << c.text << " by " << c.size;
  }
}

TEST(TnRangeChunks, SplitIntoCountAndListLeftSorted) {
  TnStringList out;
  TnRangeList ten(tn("10-1"));
  // Three chunks of ten frames hold four, four and two, and the list is left sorted ascending.
  ten.splitIntoCount(3, out);
  EXPECT_EQ(stringsOf(out), (Strings{"1-4", "5-8", "9-10"}));
  EXPECT_EQ(numbersOf(ten), span(1, 10));

  TnStringList dupes;
  TnRangeList withDupes(tn("1,1,2,3"));
  // Repeats are dropped, so three distinct numbers split into two and one.
  withDupes.splitIntoCount(2, dupes);
  EXPECT_EQ(stringsOf(dupes), (Strings{"1-2", "3"}));

  TnStringList none;
  ten.splitIntoCount(0, none);
  ten.splitIntoCount(-2, none);
  EXPECT_EQ(none.count(), 0);

  TnStringList whole;
  TnRangeList big(tn("1-1000000"));
  big.splitIntoCount(1, whole);
  EXPECT_EQ(stringsOf(whole), Strings{"1-1000000"});
}

TEST(TnRangeChunks, ToText) {
  struct Case {
    std::string text;
    std::string compressed;
  };
  const std::vector<Case> cases = {
      {"0005-10,20", "0005-10,20"},
      {"", ""},
      {"7", "7"},
      {"3,1", "1,3"},
      {"03,01", "1,3"},
      {"1,1,1", "1"},
      {"1-4,6,8", "1-4,6,8"},
      {"1-3,5,7,9", "1-3,5-9x2"},
      {"01,02,03", "01-3"},
      {"1,5,9,10,11,20", "1-9x4,10,11,20"},
      {"-2147483647-2147483647x2147483647", "-2147483647-2147483647x2147483647"},
  };
  // Runs of three or more with one step compress. A number that ends one run does not start the
  // next, so 1,5,9,10,11,20 keeps 10, 11 and 20 apart. In these cases only a run's start carries
  // the pad: "01,02,03" gives "01-3" while "03,01" gives "1,3".
  for (const Case& c : cases) {
    TnRangeList list(tn(c.text));
    EXPECT_EQ(str(list.toText()), c.compressed) << c.text;
  }
}

// Runs found the way they are defined: marks per position, set from the left. A single number
// is a span with first == last.
struct MarkedSpan {
  int first;
  int last;
  // Kept wide so the gap between the int32 extremes fits.
  int64_t step;
};

std::vector<MarkedSpan> spansByMarks(const Numbers& items) {
  enum Mark { none, start, inside, end };
  const int n = static_cast<int>(items.size());
  std::vector<Mark> marks(items.size(), none);
  const auto d = [&items](int k) { return int64_t{items[k]} - items[k - 1]; };
  // A window of three with equal gaps is marked start, inside, end, unless its first item already
  // ends a run. With 1,2,3,4 the marks become start, start, inside, end; the walk from the first
  // start runs on to the end mark, giving one span 1-4.
  for (int i = 0; i + 2 < n; ++i) {
    if (d(i + 2) == d(i + 1) && marks[i] != end) {
      marks[i] = start;
      marks[i + 1] = inside;
      marks[i + 2] = end;
    }
  }
  std::vector<MarkedSpan> spans;
  for (int i = 0; i < n; ++i) {
    if (marks[i] != start) {
      spans.push_back({items[i], items[i], 1});
      continue;
    }
    int last = i;
    while (marks[last] != end) ++last;
    spans.push_back({items[i], items[last], d(last)});
    i = last;
  }
  return spans;
}

std::string textByMarks(const Numbers& items) {
  const int n = static_cast<int>(items.size());
  // Up to two numbers are listed plainly; longer lists go by spans, and a step of 1 gets no x
  // suffix.
  if (n <= 2) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i > 0 ? "," : "") + std::to_string(items[i]);
    return text;
  }
  std::string text;
  for (const MarkedSpan& s : spansByMarks(items)) {
    if (!text.empty()) text += ",";
    text += std::to_string(s.first);
    if (s.first == s.last) continue;
    text += "-" + std::to_string(s.last);
    if (s.step > 1) text += "x" + std::to_string(s.step);
  }
  return text;
}

// Chunks of at least three numbers cut frame by frame, the way they are defined.
Strings chunksByDefinition(const Numbers& items, int n) {
  Strings chunks;
  const auto chunk = [&chunks](int64_t c, int64_t v, int64_t s) {
    std::string text = std::to_string(c);
    if (c != v) text += "-" + std::to_string(v) + (s > 1 ? "x" + std::to_string(s) : "");
    chunks.push_back(text);
  };
  for (const MarkedSpan& s : spansByMarks(items)) {
    int64_t c = s.first;
    int j = 0;
    // j counts frames in the current chunk. At the nth frame the chunk closes at v and the next
    // one starts one step on. The loop stops before s.last, so a final chunk takes the rest: 1-9
    // by 3 gives 1-3 and 4-6 in the loop, then 7-9.
    for (int64_t v = s.first; v < s.last; v += s.step) {
      if (++j < n) continue;
      chunk(c, v, s.step);
      j = 0;
      c = v + s.step;
    }
    chunk(c, s.last, s.step);
  }
  return chunks;
}

// Short lists with all kinds of steps, and long runs with rare breaks, so that a break falls
// anywhere within the stretches that are compared at once.
Numbers randomFrames(std::mt19937& random, bool longRuns) {
  Numbers items;
  // Values rise by steps of 1 to 3, so each list is sorted and distinct, matching the sorted order
  // that toText writes.
  int value = static_cast<int>(random() % 5);
  const int count = static_cast<int>(random() % (longRuns ? 400 : 16));
  int step = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < count; ++i) {
    items.push_back(value);
    if (!longRuns || random() % 20 == 0) step = 1 + static_cast<int>(random() % 3);
    value += step;
  }
  return items;
}

TEST(TnRangeChunks, RunsMatchTheirDefinitionOnRandomLists) {
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    const Numbers items = randomFrames(random, round % 4 == 3);
    TnRangeList list;
    EXPECT_EQ(str(fill(list, items).toText()), textByMarks(items));
    // Lists of fewer than three numbers skip chunking: the library joins "1,5" by 2 into "1-5x4",
    // which the marking definition keeps apart.
    if (items.size() < 3) continue;
    const int n = 1 + static_cast<int>(random() % 12);
    TnStringList chunks;
    list.splitIntoChunks(n, chunks);
    EXPECT_EQ(stringsOf(chunks), chunksByDefinition(items, n)) << textByMarks(items) << " by " << n;
  }
}

TEST(TnRangeTriple, ParseRangeTriple) {
  struct Case {
    std::string text;
    int start;
    int end;
    int step;
  };
  const std::vector<Case> cases = {
      {"5-x", 5, 0, 1},       {"5", 5, 5, 1},
      {"", 1, 1, 1},          {" ", 1, 1, 1},
      {"1-10x3", 1, 10, 3},   {"1-10X3", 1, 10, 3},
      {"x", 0, 1, 1},         {"5-", 5, 5, 1},
      {"5-10x", 5, 10, 1},    {"5-10xq", 5, 10, 0},
      {"5-10x-3", 5, 10, -3}, {"5 7", 5, 5, 1},
      {"10-1x0", 10, 1, 0},   {"99999999999-1", INT_MAX, 1, 1},
  };
  for (const Case& c : cases) {
    int start = -7;
    int end = -7;
    int step = -7;
    // All three outputs are set in each case, overwriting -7. Empty text gives 1, 1, 1, a missing
    // end copies the start, and a missing step number gives 1. Unreadable step text gives 0, and
    // negative or zero steps are kept as written.
    parseRangeTriple(tn(c.text), start, end, step);
    EXPECT_EQ(start, c.start) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
    EXPECT_EQ(step, c.step) << c.text;
  }
}

}  // namespace

/*
 * Unit tests for TnString covering construction, capacity growth, assignment and append, element
 * access, comparison, search, parsing, transforms, output, oversized requests and the secure flag.
 * A text of up to 31 bytes sits in a 32-byte buffer inside the object; longer texts go to the
 * heap, and the growth tests pin the capacity chosen at each step so that a change to the growth
 * rule shows up at once. The secure tests check that bytes past the end of a secret are zero and,
 * where the address sanitizer's free hook exists, that no freed block still holds a secret. str
 * and tn carry text between TnString and std::string so that embedded NUL bytes survive the
 * comparisons.
 */
#include "core/TnString.h"
#include "support/TnFormTesting.h"
#include "support/TnFreedBytesWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Tells whether every byte of the buffer from `from` up to the capacity is zero.
bool zeroFrom(const TnString& s, int32_t from) {
  // The range runs up to the capacity, so a string with no buffer (capacity 0) gives an empty
  // range and counts as all zero.
  return std::all_of(s.cStr() + from, s.cStr() + s.capacity(), [](char c) { return c == 0; });
}

TEST(TnStringConstruct, DefaultHasNoBufferButAnEmptyText) {
  TnString s;
  EXPECT_TRUE(s.isNull());
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.capacity(), 0);
  ASSERT_NE(s.cStr(), nullptr);
  EXPECT_STREQ(s.cStr(), "");
  EXPECT_FALSE(s.isSecure());
  EXPECT_EQ(s.typeCode(), 72);
}

TEST(TnStringConstruct, FromBytesTextAndNumbers) {
  const TnString bytes("a\0b", 3);
  EXPECT_EQ(bytes.length(), 3);
  EXPECT_EQ(str(bytes), std::string("a\0b", 3));

  EXPECT_EQ(str(TnString("hello")), "hello");
  // A null pointer and an empty text both leave the string without a buffer, like the default
  // constructor.
  EXPECT_TRUE(TnString(static_cast<const char*>(nullptr)).isNull());
  EXPECT_TRUE(TnString("").isNull());
  EXPECT_EQ(str(TnString(-42)), "-42");
  // Numbers are written with six decimals.
  EXPECT_EQ(str(TnString(-1.5)), "-1.500000");
}

TEST(TnStringConstruct, CopyTakesTextAndSecureFlag) {
  TnString secret("pw");
  secret.setSecure(true);
  const TnString copy(secret);
  EXPECT_EQ(str(copy), "pw");
  EXPECT_TRUE(copy.isSecure());
  // The copy gets its own buffer rather than sharing the source's.
  EXPECT_NE(copy.cStr(), secret.cStr());
}

// A heap buffer changes owner on move: the pointer is the same and the source is left null with
// length 0.
TEST(TnStringConstruct, MoveStealsAHeapBuffer) {
  TnString source("moved text, too long to live inline");
  source.setSecure(true);
  const char* buffer = source.cStr();

  TnString target(std::move(source));
  EXPECT_EQ(target.cStr(), buffer);
  EXPECT_EQ(str(target), "moved text, too long to live inline");
  EXPECT_TRUE(target.isSecure());
  EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move): the moved-from state matters
  EXPECT_EQ(source.length(), 0);

  TnString other("old");
  other = std::move(target);
  EXPECT_EQ(other.cStr(), buffer);
  EXPECT_EQ(str(other), "moved text, too long to live inline");
  EXPECT_TRUE(target.isNull());  // NOLINT(bugprone-use-after-move)
}

// An inline text lives inside the object, so moving copies it into the target's own inline buffer;
// the source still ends null, with an empty C string.
TEST(TnStringConstruct, MoveCopiesAnInlineText) {
  TnString source("short");
  TnString target(std::move(source));
  EXPECT_EQ(str(target), "short");
  EXPECT_EQ(target.capacity(), TnString::kInlineCapacity);
  EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move): the moved-from state matters
  EXPECT_STREQ(source.cStr(), "");

  TnString other("a text long enough to live on the heap");
  other = std::move(target);
  EXPECT_EQ(str(other), "short");
  EXPECT_TRUE(target.isNull());  // NOLINT(bugprone-use-after-move)
  EXPECT_STREQ(target.cStr(), "");
}

TEST(TnStringGrowth, CharByCharCapacities) {
  struct Case {
    int chars;
    int32_t capacity;
  };
  // Inline up to 31 bytes, then fourfold: 4 * 31 + 8 and 4 * 131 + 8.
  const Case cases[] = {{1, 32}, {31, 32}, {32, 132}, {131, 132}, {132, 532}};
  for (const Case& c : cases) {
    TnString s;
    for (int i = 0; i < c.chars; ++i) s.appendChar(static_cast<char>('a' + i % 26));
    EXPECT_EQ(s.capacity(), c.capacity) << c.chars << " chars";
    EXPECT_EQ(s.length(), c.chars);
    // The NUL terminator follows the last character at every size, across both growth steps.
    EXPECT_EQ(s.cStr()[c.chars], '\0');
  }
}

TEST(TnStringGrowth, AssignAndAppendCapacities) {
  struct Case {
    const char* label;
    void (*build)(TnString&);
    int32_t capacity;
  };
  // Appends grow to 4 × (new length − 1) + 8, as in the char-by-char test. Assigns behave
  // differently: on an empty string 40 bytes get exactly 41; over an existing buffer that is too
  // small they take twice the old room, so 50 bytes over 41 give 82 and 40 bytes over the inline
  // 32 give 64. Appending 30 bytes to 3 needs 33 bytes, giving 4 × 32 + 8 = 136.
  const Case cases[] = {
      {"assign 16 bytes", [](TnString& s) { s.assign("0123456789abcdef"); }, 32},
      {"assign 3 bytes", [](TnString& s) { s.assign("abc"); }, 32},
      {"assign empty text", [](TnString& s) { s.assign(""); }, 0},
      {"assign 40 bytes", [](TnString& s) { s.assign(std::string(40, 'a').c_str()); }, 41},
      {"assign 50 over 40: twice the old room",
       [](TnString& s) {
         s.assign(std::string(40, 'a').c_str());
         s.assign(std::string(50, 'b').c_str());
       },
       82},
      {"assign 40 over 3: twice the inline room",
       [](TnString& s) {
         s = "abc";
         s.assign(std::string(40, 'b').c_str());
       },
       64},
      {"append 3 to empty", [](TnString& s) { s.append("abc"); }, 32},
      {"append 30 to 3",
       [](TnString& s) {
         s = "abc";
         s.append(std::string(30, 'b').c_str());
       },
       136},
  };
  for (const Case& c : cases) {
    TnString s;
    c.build(s);
    EXPECT_EQ(s.capacity(), c.capacity) << c.label;
  }
}

// clear keeps the buffer and leaves the string non-null, unlike a default string, so a shorter
// text later reuses the same storage.
TEST(TnStringGrowth, ClearKeepsTheBufferForShorterText) {
  TnString s("hello world");
  const char* buffer = s.cStr();
  const int32_t capacity = s.capacity();
  s.clear();
  EXPECT_EQ(s.length(), 0);
  EXPECT_STREQ(s.cStr(), "");
  EXPECT_FALSE(s.isNull());
  s.append("abc");
  EXPECT_EQ(s.cStr(), buffer);
  EXPECT_EQ(s.capacity(), capacity);
  EXPECT_EQ(str(s), "abc");
}

// Null sources and the string's own text change nothing; a length of zero or less empties the text
// but keeps the buffer.
TEST(TnStringAssign, IgnoresNullAndOwnTextAndEmptiesOnNoBytes) {
  TnString s("abc");
  const char* buffer = s.cStr();
  s.assign(static_cast<const char*>(nullptr));
  s.assign(nullptr, 5);
  s = static_cast<const TnString*>(nullptr);
  s.assign(s.cStr());
  s.assign(s.cStr(), s.length());
  EXPECT_EQ(str(s), "abc");
  EXPECT_EQ(s.cStr(), buffer);

  s.assign("xyz", 0);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.cStr(), buffer);
  s = "xyz";
  s.assign("xyz", -3);
  EXPECT_EQ(s.length(), 0);
}

// Each source lies inside the buffer being written, and the results show the bytes are read
// correctly even though source and destination overlap.
TEST(TnStringAssign, FromInsideOwnBuffer) {
  TnString s("abcdef");
  s.assign(s.cStr() + 2);
  EXPECT_EQ(str(s), "cdef");
  s.assign(s.cStr(), 2);
  EXPECT_EQ(str(s), "cd");
  s.assign(s.cStr() + 1, 1);
  EXPECT_EQ(str(s), "d");
}

TEST(TnStringAssign, OperatorsReplaceText) {
  TnString s("old text");
  s = 12;
  EXPECT_EQ(str(s), "12");
  s = 2.5;
  EXPECT_EQ(str(s), "2.500000");
  s.setFloat(-0.25);
  EXPECT_EQ(str(s), "-0.250000");
  s.setInt(-7);
  EXPECT_EQ(str(s), "-7");
  const TnString other("other");
  s = other;
  EXPECT_EQ(str(s), "other");
  s = TnString();
  EXPECT_EQ(s.length(), 0);
  // Assigning from a pointer to a TnString copies its text, just as assigning the object does.
  s = &other;
  EXPECT_EQ(str(s), "other");
}

// Appending a string to itself doubles it: 4, 8, 16 bytes stay inline in 32, then 32 bytes need
// growth to 4 × 31 + 8 = 132, and 64 and 128 still fit.
TEST(TnStringAppend, ToItselfAcrossGrowth) {
  TnString s("abcd");
  s += s;
  s += &s;
  EXPECT_EQ(s.capacity(), 32);
  s += s;  // 32 bytes and the NUL do not fit inline: the source is the buffer that growth replaces
  EXPECT_EQ(s.capacity(), 132);
  EXPECT_EQ(str(s), "abcdabcdabcdabcdabcdabcdabcdabcd");
  s += s;
  s += s;
  s += s;  // 256 bytes do not fit 132: from one heap block to the next
  EXPECT_EQ(s.capacity(), 1028);
  std::string expected;
  for (int i = 0; i < 64; ++i) expected += "abcd";
  EXPECT_EQ(str(s), expected);

  TnString tail;
  for (int i = 0; i < 30; ++i) tail += static_cast<char>('a' + i % 26);
  ASSERT_EQ(tail.capacity(), 32);
  // The five source bytes lie in the inline buffer that growth leaves: 30 + 5 = 35 bytes gives 4 ×
  // 34 + 8 = 144, and the copied tail must still read "zabcd".
  tail.append(tail.cStr() + 25, 5);
  EXPECT_EQ(tail.capacity(), 144);
  EXPECT_EQ(str(tail), "abcdefghijklmnopqrstuvwxyzabcdzabcd");
}

// Every one of these is empty or null, so none may even create a buffer.
TEST(TnStringAppend, IgnoresNullAndEmptySources) {
  TnString s;
  s.append(static_cast<const char*>(nullptr));
  s.append(nullptr, 4);
  s.append("");
  s.append("abc", 0);
  s.append("abc", -1);
  s += static_cast<const TnString*>(nullptr);
  s += TnString();
  s += "";
  EXPECT_TRUE(s.isNull());

  s += 'x';
  s += "yz";
  s += TnString("!");
  s.append("?!", 1);
  EXPECT_EQ(str(s), "xyz!?");
}

// Zero padding puts the zeros after the sign ("-007") while appendPadded pads before it ("**-5");
// a width of 1000 is cut down to 30 characters in all, 29 zeros and the digit.
TEST(TnStringAppend, NumberFormats) {
  struct Case {
    const char* label;
    void (*add)(TnString&);
    std::string expected;
  };
  const Case cases[] = {
      {"int", [](TnString& s) { s.appendInt(-42); }, "-42"},
      {"int min", [](TnString& s) { s.appendInt(INT_MIN); }, "-2147483648"},
      {"float", [](TnString& s) { s.appendFloat(1.5); }, "1.500000"},
      {"zero padded", [](TnString& s) { s.appendZeroPadded(7, 2); }, "07"},
      {"zero padded negative", [](TnString& s) { s.appendZeroPadded(-7, 4); }, "-007"},
      {"zero padded too wide", [](TnString& s) { s.appendZeroPadded(123, 2); }, "123"},
      {"zero padded negative width", [](TnString& s) { s.appendZeroPadded(5, -3); }, "5"},
      {"zero padded clamped", [](TnString& s) { s.appendZeroPadded(5, 1000); },
       std::string(29, '0') + "5"},
      {"padded", [](TnString& s) { s.appendPadded(7, 3, ' '); }, "  7"},
      {"padded negative", [](TnString& s) { s.appendPadded(-5, 4, '*'); }, "**-5"},
      {"padded already wide", [](TnString& s) { s.appendPadded(1234, 3, 'x'); }, "1234"},
      {"hex byte 10", [](TnString& s) { s.appendHexByte(10); }, "0A"},
      {"hex byte 255", [](TnString& s) { s.appendHexByte(255); }, "FF"},
      {"hex byte 0", [](TnString& s) { s.appendHexByte(0); }, "00"},
  };
  for (const Case& c : cases) {
    TnString s("x:");
    c.add(s);
    EXPECT_EQ(str(s), "x:" + c.expected) << c.label;
  }
}

// -DBL_MAX has 309 integer digits, so the text is 1 sign + 309 digits + ".000000" = 317 bytes,
// none of them lost.
TEST(TnStringAppend, FloatOfAnyMagnitudeIsComplete) {
  TnString s;
  s.appendFloat(-DBL_MAX);
  EXPECT_EQ(s.length(), 1 + 309 + 7);
  EXPECT_EQ(str(s).substr(0, 8), "-1797693");
  EXPECT_EQ(str(s).substr(310), ".000000");
}

// Reads out of range, including the NUL position and INT32_MAX, give 0; writes out of range are
// ignored, and on a null string they create no buffer.
TEST(TnStringAccess, CharAtAndSetCharAtStayInRange) {
  const TnString s("abc");
  const std::pair<int32_t, char> reads[] = {{-1, 0}, {0, 'a'}, {2, 'c'}, {3, 0}, {INT32_MAX, 0}};
  for (const auto& [position, expected] : reads)
    EXPECT_EQ(s.charAt(position), expected) << position;
  EXPECT_EQ(TnString().charAt(0), 0);

  TnString t("abc");
  t.setCharAt(-1, 'X');
  t.setCharAt(3, 'X');
  t.setCharAt(1, 'X');
  EXPECT_EQ(str(t), "aXc");
  TnString empty;
  empty.setCharAt(0, 'X');
  EXPECT_TRUE(empty.isNull());
}

TEST(TnStringAccess, DuplicateCopiesEveryByte) {
  // duplicate copies the full length plus the terminator, embedded NUL bytes included; the caller
  // frees the result with delete[].
  char* copy = tn(std::string("a\0b", 3)).duplicate();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string(copy, 4), std::string("a\0b\0", 4));
  delete[] copy;

  // Even a null string yields a one-byte buffer holding the terminator.
  char* empty = TnString().duplicate();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  delete[] empty;
}

// wipe zeroes up to the capacity, not just the length, and keeps the same buffer.
TEST(TnStringAccess, WipeZeroesTheWholeBufferAndKeepsIt) {
  TnString s("abcdef");
  const char* buffer = s.cStr();
  s.wipe();
  EXPECT_EQ(s.cStr(), buffer);
  EXPECT_TRUE(zeroFrom(s, 0));
}

// allocate drops the old text; 4 bytes fit inline (32), 100 bytes get exactly 100, and a small
// request after a large one returns to the inline buffer.
TEST(TnStringAccess, AllocateLeavesAValidEmptyString) {
  TnString s("hello");
  ASSERT_TRUE(s.allocate(4));
  EXPECT_EQ(s.capacity(), 32);
  EXPECT_EQ(s.length(), 0);
  EXPECT_STREQ(s.cStr(), "");
  ASSERT_TRUE(s.allocate(100));
  EXPECT_EQ(s.capacity(), 100);
  EXPECT_EQ(s.length(), 0);
  ASSERT_TRUE(s.allocate(4));  // back inside the object
  EXPECT_EQ(s.capacity(), 32);
  s.append("fits");
  EXPECT_EQ(str(s), "fits");
}

// Order and == stop at the first NUL, but == also compares lengths: "a\0x" against "a" is unequal
// while compare returns 0, so > reports true there.
TEST(TnStringCompare, OperatorsAndCompare) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
    bool less;
    int order;
  };
  const Case cases[] = {
      {"", "", true, false, 0},
      {"", "a", false, true, -1},
      {"a", "", false, false, 1},
      {"abc", "abd", false, true, -1},
      {"abd", "abc", false, false, 1},
      {"ab", "abc", false, true, -1},
      {"abc", "abc", true, false, 0},
      {"\xE9", "a", false, false, 1},  // bytes compare as unsigned
      {std::string("a\0x", 3), std::string("a\0y", 3), true, false, 0},  // text ends at NUL
      {std::string("a\0x", 3), "a", false, false, 0},  // same text, lengths differ
  };
  for (const Case& c : cases) {
    const TnString a = tn(c.a);
    const TnString b = tn(c.b);
    SCOPED_TRACE(testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b));
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a != b, !c.equal);
    EXPECT_EQ(a < b, c.less);
    EXPECT_EQ(a > b, !c.less && !c.equal);
    EXPECT_EQ(a >= b, !c.less);
    EXPECT_EQ(a <= b, c.less || c.equal);
    EXPECT_EQ(a.compare(b), c.order);
  }
}

// Mode 1 compares case-blind over every byte, past a NUL as well; mode 0 compares byte by byte up
// to the first NUL.
TEST(TnStringCompare, EqualsModes) {
  struct Case {
    std::string a;
    std::string b;
    int mode;
    bool expected;
  };
  const Case cases[] = {
      {"ABC", "abc", 1, true},
      {"ABC", "abc", 0, false},
      {"abc", "abc", 0, true},
      {"abc", "abc", 2, false},
      {"ab", "abc", 1, false},
      {"", "", 5, true},
      {std::string("a\0B", 3), std::string("a\0b", 3), 1, true},
      {std::string("a\0B", 3), std::string("a\0c", 3), 1, false},  // case-blind over all bytes
      {std::string("a\0B", 3), std::string("a\0c", 3), 0, true},   // byte-wise up to the NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tn(c.a).equals(tn(c.b), c.mode), c.expected)
        << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b) << " mode "
        << c.mode;
  }
}

// An empty needle is found in every text, even an empty one.
TEST(TnStringSearch, Contains) {
  struct Case {
    const char* text;
    const char* needle;
    bool expected;
  };
  const Case cases[] = {
      {"", "", true},       {"abc", "", true},     {"aab", "ab", true},
      {"abc", "abc", true}, {"abc", "bcd", false}, {"ab", "abc", false},
      {"xyz", "a", false},  {"", "a", false},      {"a.b", ".b", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TnString(c.text).contains(TnString(c.needle)), c.expected)
        << c.text << " / " << c.needle;
  }
}

// containsChar searches the whole length, past an embedded NUL; a null string has no bytes, so
// even '\0' is not found.
TEST(TnStringSearch, ByteTests) {
  EXPECT_TRUE(TnString("a=b").containsChar('='));
  EXPECT_FALSE(TnString("ab").containsChar('='));
  EXPECT_TRUE(tn(std::string("a\0b", 3)).containsChar('b'));
  EXPECT_FALSE(TnString().containsChar('\0'));

  EXPECT_TRUE(TnString("a\nb").hasLineBreak());
  EXPECT_TRUE(TnString("a\rb").hasLineBreak());
  EXPECT_FALSE(TnString("a b\t").hasLineBreak());

  EXPECT_TRUE(TnString("a b").hasWhitespace());
  EXPECT_TRUE(TnString("a\tb").hasWhitespace());
  EXPECT_TRUE(TnString("a\rb").hasWhitespace());
  EXPECT_FALSE(TnString("a_b").hasWhitespace());
}

// isInteger accepts a lone "-" but not a "+" sign; isNumber also accepts a lone "+" or "." and one
// decimal point, and rejects exponents, spaces and more than one point.
TEST(TnStringParse, IsIntegerAndIsNumber) {
  struct Case {
    const char* text;
    bool integer;
    bool number;
  };
  const Case cases[] = {
      {"", false, false},      {"0", true, true},     {"-", true, true},
      {"-12", true, true},     {"+1", false, true},   {"+", false, true},
      {".", false, true},      {".5", false, true},   {"1.2", false, true},
      {"1.2.3", false, false}, {"..", false, false},  {"1e5", false, false},
      {"12a", false, false},   {"1-2", false, false}, {" 1", false, false},
      {"\xB2", false, false},  // a high byte is no digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TnString(c.text).isInteger(), c.integer) << "'" << c.text << "'";
    EXPECT_EQ(TnString(c.text).isNumber(), c.number) << "'" << c.text << "'";
  }
}

// toInt skips leading spaces, stops at the first non-digit and clamps overflow to INT_MAX or
// INT_MIN.
TEST(TnStringParse, ToIntAndToDouble) {
  const std::pair<const char*, int> ints[] = {
      {"12abc", 12}, {"  -5", -5},
      {"+7", 7},     {"", 0},
      {"abc", 0},    {"99999999999", INT_MAX},
      {"1.9", 1},    {"-99999999999", INT_MIN},
  };
  for (const auto& [text, expected] : ints) EXPECT_EQ(TnString(text).toInt(), expected) << text;
  EXPECT_EQ(TnString().toInt(), 0);

  EXPECT_DOUBLE_EQ(TnString("2.5x").toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(TnString("-1e3").toDouble(), -1000.0);
  EXPECT_DOUBLE_EQ(TnString().toDouble(), 0.0);
}

// hexByte reads the first two characters; hexValue keeps only the last eight digits, so
// "123456789" gives 0x23456789. Any non-hex byte, NUL included, counts as digit 0.
TEST(TnStringParse, HexByteAndHexValue) {
  struct Case {
    std::string text;
    uint8_t byte;
    uint32_t value;
  };
  const Case cases[] = {
      {"fF", 255, 0xFF},
      {"abc", 0xAB, 0xABC},
      {"G1", 0x01, 0x01},  // a non-digit counts as 0 but keeps its place
      {"1G", 0x10, 0x10},
      {"F", 0x0F, 0x0F},
      {"", 0, 0},
      {"\xFF\x80", 0, 0},
      {std::string("\0"
                   "7",
                   2),
       0x07, 0x07},
      {"DEADBEEF", 0xDE, 0xDEADBEEF},
      {"123456789", 0x12, 0x23456789},  // the leading digit shifts out
  };
  for (const Case& c : cases) {
    const TnString s = tn(c.text);
    EXPECT_EQ(s.hexByte(), c.byte) << testing::PrintToString(c.text);
    EXPECT_EQ(s.hexValue(), c.value) << testing::PrintToString(c.text);
  }
}

// printable returns a new string with tab, CR, LF and bytes 0x20 to 0x7E kept; the source is
// unchanged and a null source gives a null result.
TEST(TnStringTransform, PrintableDropsControlAndHighBytes) {
  const char* text = "a\tb\r\n\x01\x7F\xE9 z~";
  const TnString s(text);
  EXPECT_EQ(str(s.printable()), "a\tb\r\n z~");
  EXPECT_EQ(str(s), text);
  EXPECT_TRUE(TnString().printable().isNull());
}

// Matches are taken left to right without overlap, so "aaa" with "aa" gives "ba"; an empty pattern
// changes nothing, and inserted text is not scanned again, so "X" to "XX" does not loop.
TEST(TnStringTransform, ReplaceAll) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"aaa", "aa", "b", "ba"},      {"abc", "", "x", "abc"},    {"a.b.c", ".", "::", "a::b::c"},
      {"abab", "ab", "", ""},        {"xab", "abc", "Z", "xab"}, {"", "a", "b", ""},
      {"aXbX", "X", "XX", "aXXbXX"}, {"aab", "ab", "-", "a-"},
  };
  for (const Case& c : cases) {
    const TnString s(c.text);
    EXPECT_EQ(str(s.replaceAll(c.pattern, c.replacement)), c.expected)
        << c.text << " / " << c.pattern << " / " << c.replacement;
    EXPECT_EQ(str(s), c.text);
  }
}

// Strings derived from a secure string inherit the flag; those from a plain one do not.
TEST(TnStringTransform, ResultsOfASecureStringAreSecure) {
  TnString s("a-b");
  s.setSecure(true);
  EXPECT_TRUE(s.printable().isSecure());
  EXPECT_TRUE(s.replaceAll("-", "+").isSecure());
  EXPECT_FALSE(TnString("a-b").printable().isSecure());
}

TEST(TnStringOutput, StreamWritesTheText) {
  std::ostringstream out;
  out << TnString("abc") << '|' << TnString();
  EXPECT_EQ(out.str(), "abc|");
}

// The size printed is the capacity, 32 for an inline text; a secure string prints <secure> instead
// of its bytes.
TEST(TnStringOutput, DumpShowsSizesAndHidesSecureText) {
  TnString s("abc");
  testing::internal::CaptureStdout();
  s.dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "TnString:\n\tsize: 32\n\tlength: 3\n\tdata: 'abc'\n");

  s.setSecure(true);
  testing::internal::CaptureStdout();
  s.dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "TnString:\n\tsize: 32\n\tlength: 3\n\tdata: <secure>\n");
}

// With 3 bytes already held, appending INT32_MAX − 3 makes INT32_MAX characters, whose terminator
// no longer fits an int32 size, so the longest text is INT32_MAX − 1 characters.
TEST(TnStringOverflow, OversizedRequestsLeaveTheStringUnchanged) {
  // Nothing is read from the source: the size check refuses first.
  static const char kSource[] = "x";
  struct Case {
    const char* label;
    void (*apply)(TnString&);
  };
  const Case cases[] = {
      {"append past int32", [](TnString& s) { s.append(kSource, INT32_MAX); }},
      {"append one past the longest text", [](TnString& s) { s.append(kSource, INT32_MAX - 3); }},
      {"assign past int32", [](TnString& s) { s.assign(kSource, INT32_MAX); }},
      {"pad past int32", [](TnString& s) { s.appendPadded(1, INT32_MAX, ' '); }},
  };
  for (const Case& c : cases) {
    TnString s("abc");
    const char* buffer = s.cStr();
    c.apply(s);
    EXPECT_EQ(str(s), "abc") << c.label;
    EXPECT_EQ(s.capacity(), 32) << c.label;
    EXPECT_EQ(s.cStr(), buffer) << c.label;
  }
}

// The flag is set before the text is assigned, so the secret never sits in a buffer that is not
// secure. kSecret fits inline; kLongSecret, over 31 bytes, goes to the heap.
class TnStringSecure : public testing::Test {
 protected:
  static constexpr char kSecret[] = "s3cr3t-pass-phrase";
  static constexpr char kLongSecret[] = "s3cr3t-pass-phrase-long-enough-for-the-heap";

  void SetUp() override {
    secret_.setSecure(true);
    secret_.assign(kSecret);
  }

  TnString secret_;
};

// Assigning a plain string drops the flag, yet the old secret bytes past the new end are still
// zeroed.
TEST_F(TnStringSecure, ShorterPlainStringZeroesTheOldBytesAndDropsTheFlag) {
  const TnString plain("ab");
  const char* buffer = secret_.cStr();
  secret_ = plain;
  ASSERT_EQ(secret_.cStr(), buffer);
  EXPECT_FALSE(secret_.isSecure());
  EXPECT_EQ(str(secret_), "ab");
  EXPECT_TRUE(zeroFrom(secret_, 2));
}

// Assigning a C string keeps the current flag, and clear zeroes the bytes it gives up.
TEST_F(TnStringSecure, ShorterTextKeepsTheFlagAndZeroesTheOldBytes) {
  secret_.assign("xy");
  EXPECT_TRUE(secret_.isSecure());
  EXPECT_TRUE(zeroFrom(secret_, 2));

  secret_.assign(kSecret);
  secret_.clear();
  EXPECT_TRUE(zeroFrom(secret_, 0));
}

// Nothing a secret held lies past its end, so that clearing it need wipe no more than its
// length: a text cut short, or replaced by a shorter one, and the bytes a plain text left behind
// once it turns secure.
TEST_F(TnStringSecure, NothingPastTheEndHoldsWhatTheTextHeld) {
  TnString grown;
  grown.setSecure(true);
  grown.assign(kLongSecret);
  grown.truncate(6);
  EXPECT_EQ(str(grown), "s3cr3t");
  EXPECT_TRUE(zeroFrom(grown, 6));
  grown.assign(kLongSecret);
  grown.assign("ab");
  EXPECT_TRUE(zeroFrom(grown, 2));

  TnString plain(kLongSecret);
  plain.truncate(3);
  plain.setSecure(true);
  EXPECT_TRUE(zeroFrom(plain, 3));
  // A buffer the text grows into holds what the allocator gave past the end, and none of it.
  plain.append(kLongSecret);
  plain.append(kLongSecret);
  plain.clear();
  // Reads the whole buffer up to its capacity, not just the text, to search the bytes past the
  // end.
  const std::string buffer(plain.cStr(), static_cast<size_t>(plain.capacity()));
  EXPECT_EQ(buffer.find("pass-phrase"), std::string::npos);
}

// Assigning a TnString copies its flag either way; assigning a C string keeps the current one.
TEST_F(TnStringSecure, FlagFollowsTheAssignedString) {
  TnString plain("plain");
  plain = secret_;
  EXPECT_TRUE(plain.isSecure());
  plain.assign("text");
  EXPECT_TRUE(plain.isSecure());
  plain = TnString();
  EXPECT_FALSE(plain.isSecure());
}

// Shows that the watch does see plain text in freed memory, so the tests that expect no sighting
// are meaningful.
TEST_F(TnStringSecure, ObservationSeesPlainTextInFreedMemory) {
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's free hook";
  auto* plain = new TnString(kLongSecret);
  FreedBytesWatch watch(kLongSecret);
  delete plain;
  EXPECT_TRUE(watch.sawNeedle());
}

// Each copy loses its buffer another way: growth, replacement by a longer plain text, move
// assignment, being moved from and then deleted, and plain deletion.
TEST_F(TnStringSecure, NoFreedBufferKeepsTheSecret) {
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's free hook";
  const TnString longPlain(std::string(80, 'p').c_str());
  // One secret inside the object, one on the heap.
  for (const char* text : {kSecret, kLongSecret}) {
    TnString secret;
    secret.setSecure(true);
    secret.assign(text);
    TnString* grown = new TnString(secret);
    TnString* replaced = new TnString(secret);
    TnString* moved = new TnString(secret);
    TnString* destroyed = new TnString(secret);
    TnString* movedFrom = new TnString(secret);
    bool leaked = false;
    {
      FreedBytesWatch watch(text);
      for (int i = 0; i < 100; ++i) grown->appendChar('x');
      grown->append(std::string(300, 'y').c_str());
      *replaced = longPlain;
      *moved = TnString("other");
      const TnString taken(std::move(*movedFrom));
      delete movedFrom;
      delete destroyed;
      // Read inside the scope, while the watch is still alive.
      leaked = watch.sawNeedle();
    }
    EXPECT_FALSE(leaked) << text;
    // Assigning the plain string dropped the flag, as in the test above.
    EXPECT_FALSE(replaced->isSecure());
    EXPECT_EQ(str(*moved), "other");
    delete grown;
    delete replaced;
    delete moved;
  }
}

}  // namespace

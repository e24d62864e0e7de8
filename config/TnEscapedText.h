// The escaped form of a text, which the configuration text and the environment's line form write
// where their plain forms cannot carry a name or value whole (a line break, both kinds of quote,
// unbalanced braces, a name that would be read as something else):
//
//   \"two\nlines, a \"quote\", a backslash \\ and braces \x7B \x7D"
//
// A backslash and a double quote open it; a double quote closes it. Inside, a backslash takes the
// next byte: n a line feed, r a carriage return, t a tab, x and two hexadecimal digits that byte,
// any other byte itself. The writer escapes braces too, so that a written line holds no brace
// that a template's line cutter would count, and never writes a raw line break. A raw line feed
// or the end of the input ends the text early (a backslash right before it counts for nothing),
// and a raw carriage return is dropped, as in the quoted forms that text-mode files feed.
#pragma once

#include <cstdint>

#include "core/TnString.h"

// True when the bytes at `at` open an escaped text.
bool startsEscapedText(const char* at, const char* end);

// The byte that the escape "\xHH" at `at` stands for (hexadecimal digits of either case), or -1
// when none starts there.
int hexEscapedByteAt(const char* at, const char* end);

// Appends the text in the escaped form, opening and closing quotes included.
void appendEscapedText(TnString& out, const TnString& text);

// Reads an escaped text whose opening `\"` lies just before `begin`, appending its bytes to `out`,
// and returns where reading stopped: after the closing quote, at a raw line feed (not consumed),
// at `end`, or once `out` holds more than `most` bytes (for a reader that wants no longer a
// text). REQUIRES: begin <= end.
const char* readEscapedText(const char* begin, const char* end, TnString& out,
                            int32_t most = INT32_MAX);

// The splitters and tokenizers that cut the library's small texts (flag lists, reservations,
// expressions, triggers, frame-range patterns, map-file lines) into pieces. Each has its own rules
// for separators, quotes, braces, brackets and blanks, and its callers rely on them exactly.
//
// Every function reads its text only within the text's length: an unterminated quote, brace or
// bracket, or a trailing backslash, simply ends at the end of the text. The list functions append
// new strings to the caller's list, and the two-output functions append to their outputs; none
// clears what its outputs already held. Unless a function says otherwise, a blank is a space,
// tab, carriage return or line feed.
#pragma once

#include "core/TnString.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"

// Pieces at top-level commas. Double- or single-quoted parts (with backslash escapes) and braced
// parts (nesting counted) are copied whole with their delimiters, a missing closing one added.
// A piece that begins or ends with a blank is trimmed. A trailing comma adds no empty piece.
void splitCommaList(const TnString& text, TnStringList& out);

// The pieces of `splitCommaList`, each stored under a copy of itself; a repeated piece replaces
// the earlier entry.
void splitCommaListToHash(const TnString& text, TnStringHash& hash);

// Expression tokens: operators (one or two bytes), quoted strings without their quotes, and
// words. A '-' always ends a word.
void tokenizeExpression(const TnString& text, TnStringList& out);
// The first `maxTokens` tokens only: a reader that looks at a few leading tokens of a long text
// does not make strings of the rest.
void tokenizeExpression(const TnString& text, TnStringList& out, int32_t maxTokens);

// "(" and ")" alone, quoted strings without their quotes, and words.
void tokenizeParens(const TnString& text, TnStringList& out);

// "," alone, quoted strings without their quotes, braced parts without their outer braces, and
// words.
void tokenizeCommas(const TnString& text, TnStringList& out);

// "[" and "]" alone, and runs of other non-blank bytes.
void tokenizeBrackets(const TnString& text, TnStringList& out);

// Frame-range pattern lists: pieces at commas, blanks dropped except inside a bracket group,
// which is copied whole.
void splitCommaBrackets(const TnString& text, TnStringList& out);

// "(" and ")" alone, runs of capitals and '_', and runs of everything else; nothing is skipped.
void splitUpperCaseRuns(const TnString& text, TnStringList& out);

// Single-separator splitters: every separator ends a piece, even an empty one; the last piece is
// appended only when it is not empty.
void splitTabs(const TnString& text, TnStringList& out);
void splitSlashes(const TnString& text, TnStringList& out);
void splitOnChar(const TnString& text, char separator, TnStringList& out);

// The runs of non-blank bytes.
void splitWhitespace(const TnString& text, TnStringList& out);

// The bytes before the first '.' go to `before`, those after it to `after`; without a '.',
// everything goes to `before`.
void splitAtDot(const TnString& text, TnString& before, TnString& after);

// The non-blank bytes before the first '=' go to `key`; false when there is no '='. Otherwise the
// rest after the blanks that follow the '=' goes to `value`.
bool splitKeyValue(const TnString& text, TnString& key, TnString& value);

// As `splitKeyValue` with ':' as the separator; false when an '=' comes before any ':'.
bool splitKeyColon(const TnString& text, TnString& key, TnString& value);

// Expansion of frame-range texts into one string per frame: a plain range text gives its numbers,
// and a list of file-name patterns gives one name per frame of the first bracketed range of each
// pattern (img.[0001-0100].exr), zero-padded to the digit count written in the brackets.
#pragma once

#include "core/TnRangeList.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

// Appends the expansion of the text to out in the order mode (TN_RANGE_ORDER_...); duplicates
// stay. A text that is not a plain range is a comma list of patterns; a pattern without a
// bracketed range is appended as it stands (blanks removed). Refused, with nothing appended,
// when the call would append more than `limit` strings (at most kMaxRangeFrames) or memory runs
// out.
TnRangeResult expandRangeText(int order, const TnString& text, TnStringList& out,
                              int64_t limit = kMaxRangeFrames);

// True when the text holds only digits, '-', ',', 'x', 'X' and blanks (space, tab, line feed),
// does not begin with 'x', 'X' or ',', and is not blank throughout.
bool isPlainRangeText(const TnString& text);

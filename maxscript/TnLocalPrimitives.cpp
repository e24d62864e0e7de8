/*
 * Script primitives that run without a supervisor. tnGenFrames joins the argument texts with ","
 * and expands them through the range library in the given order; tnGenChunks builds a range list
 * from the later arguments and splits it by the first argument's chunk size. Both build their
 * result in a TnResultFrame through namedArray; a refused range is reported and gives `undefined`
 * before any frame is made.
 */
#include "maxscript/TnLocalPrimitives.h"

#include "api/TnLastError.h"
#include "core/TnRangeList.h"
#include "core/TnRangePattern.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnPrimitiveSupport.h"

namespace {

void appendNamed(Array& result, const TnString& name) {
  Array* hash = newTaggedArray(kHashTag);
  appendPair(*hash, "name", newString(name));
  result.append(hash);
}

// A tagged array holding one named Hash array per text.
Value* namedArray(TnResultFrame& frame, const TnStringList& names, bool leadingInteger) {
  Array* result = frame.protectNewArray();
  result->append(newString(kArrayTag));
  for (int i = 0; i < names.count(); ++i) {
    const TnString& name = *names.at(i);
    // For frames, the name is rebuilt from the text's integer value.
    appendNamed(*result, leadingInteger ? TnString(name.toInt()) : name);
  }
  return frame.finish();
}

// The later arguments' Strings and Integers, one after the other.
TnString chunkRangeText(Value** args, int count) {
  TnString text;
  // Starts at 1 because args[0] is the chunk size; other kinds are skipped, so (10, "1-", 100)
  // gives "1-100".
  for (int i = 1; i < count; ++i) {
    if (isString(args[i]) || isInteger(args[i])) text += args[i]->toText();
  }
  return text;
}

// A range the library refused: its reason as the report, then `undefined`.
Value* rangeRefused(TnRangeResult result) {
  reportFailure(rangeResultText(result));
  return &undefined;
}

}  // namespace

Value* tnGenFrames(Value** args, int count) {
  TnStringList texts;
  appendArgumentTexts(args, count, texts);
  TnStringList frames;
  const TnRangeResult result =
      expandRangeText(TN_RANGE_ORDER_AS_GIVEN, texts.joinStrings(","), frames);
  if (result != TnRangeResult::ok) return rangeRefused(result);
  TnResultFrame frame;
  return namedArray(frame, frames, true);
}

Value* tnGenChunks(Value** args, int count) {
  TnStringList chunks;
  // With fewer than 2 arguments there is no range, and the result is a tagged array holding only
  // its tag.
  if (count >= 2) {
    TnRangeList range(chunkRangeText(args, count));
    if (range.result() != TnRangeResult::ok) return rangeRefused(range.result());
    range.splitIntoChunks(integerOf(args[0]), chunks);
  }
  TnResultFrame frame;
  return namedArray(frame, chunks, false);
}

Value* tnVersion(Value**, int) {
  TnString text;
  version(text);
  return newString(text);
}

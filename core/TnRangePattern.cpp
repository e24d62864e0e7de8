#include "core/TnRangePattern.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "core/TnBaseList.h"
#include "core/TnStringBlocks.h"
#include "core/TnTokenizer.h"

namespace {

bool isRangeBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool isRangeMark(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == 'x' || c == 'X';
}

// One piece of an expansion: a text taken as it stands, the frames of a plain range text, or the
// frames of a pattern, each written zero-padded between a prefix and a suffix.
struct PlannedPiece {
  enum class Kind { text, numbers, pattern };

  Kind kind = Kind::text;
  TnString prefix;
  TnString suffix;
  TnRangeList frames;

  int64_t size() const { return kind == Kind::text ? 1 : frames.count(); }
};

// Every range of a call is parsed and counted before any string is made, so an expansion past
// the frame limit is refused before it costs memory, and nothing reaches the caller's list
// unless all of it does.
class ExpansionPlan {
 public:
  explicit ExpansionPlan(int64_t limit) : limit_(std::min<int64_t>(limit, kMaxRangeFrames)) {}

  TnRangeResult addText(const TnString& text) {
    auto* piece = new PlannedPiece;
    piece->prefix = text;
    return keep(piece);
  }

  TnRangeResult addNumbers(int order, const TnString& range) {
    return keep(newFramesPiece(PlannedPiece::Kind::numbers, order, range));
  }

  // In a pattern the number is zero-padded to the digit count written in the range.
  TnRangeResult addPattern(int order, const TnString& range, const TnString& prefix,
                           const TnString& suffix) {
    auto* piece = newFramesPiece(PlannedPiece::Kind::pattern, order, range);
    piece->prefix = prefix;
    piece->suffix = suffix;
    return keep(piece);
  }

  TnRangeResult appendTo(TnStringList& out) const {
    const int start = out.count();
    if (!out.reserve(start + total_)) return TnRangeResult::outOfMemory;
    TnStringBlocks strings;
    for (int i = 0; i < pieces_.count(); ++i) {
      if (!appendPiece(*pieces_.at(i), strings, out)) {
        while (out.count() > start) delete out.pop();
        return TnRangeResult::outOfMemory;
      }
    }
    return TnRangeResult::ok;
  }

 private:
  TnRangeResult keep(PlannedPiece* piece) {
    TnRangeResult result = piece->frames.result();
    if (result == TnRangeResult::ok && total_ + piece->size() > limit_) {
      result = TnRangeResult::tooManyFrames;
    }
    if (result == TnRangeResult::ok && !pieces_.append(piece)) {
      result = TnRangeResult::outOfMemory;
    }
    if (result != TnRangeResult::ok) {
      delete piece;
      return result;
    }
    total_ += piece->size();
    return result;
  }

  PlannedPiece* newFramesPiece(PlannedPiece::Kind kind, int order, const TnString& range) const {
    auto* piece = new PlannedPiece;
    piece->kind = kind;
    piece->frames.setFrameLimit(limit_ - total_);
    piece->frames.parse(range);
    applyRangeOrder(piece->frames, order);
    return piece;
  }

  static bool appendPiece(const PlannedPiece& piece, TnStringBlocks& strings, TnStringList& out) {
    switch (piece.kind) {
      case PlannedPiece::Kind::text:
        return appendOwned(out, strings.make(piece.prefix));
      case PlannedPiece::Kind::numbers:
        return appendNumbers(piece.frames, strings, out);
      case PlannedPiece::Kind::pattern:
        return appendNames(piece, strings, out);
    }
    return false;
  }

  // Each number is written into a scratch and becomes one string of its final size.
  static bool appendNumbers(const TnRangeList& frames, TnStringBlocks& strings, TnStringList& out) {
    for (int i = 0; i < frames.count(); ++i) {
      char digits[16];
      const char* end = std::to_chars(digits, digits + sizeof digits, frames.at(i)).ptr;
      if (!appendOwned(out, strings.make(digits, static_cast<int32_t>(end - digits)))) {
        return false;
      }
    }
    return true;
  }

  static bool appendNames(const PlannedPiece& piece, TnStringBlocks& strings, TnStringList& out) {
    for (int i = 0; i < piece.frames.count(); ++i) {
      TnString* name = strings.make(piece.prefix);
      if (name == nullptr) return false;
      name->appendZeroPadded(piece.frames.at(i), piece.frames.width());
      *name += piece.suffix;
      if (!appendOwned(out, name)) return false;
    }
    return true;
  }

  static bool appendOwned(TnStringList& out, TnString* text) {
    if (text != nullptr && out.append(text)) return true;
    delete text;
    return false;
  }

  TnBaseList<PlannedPiece> pieces_;
  int64_t total_ = 0;
  int64_t limit_;
};

// The token after the first "[" is the range; the "[" and the token after the range (normally
// the "]") are left out, and only the first bracket group of a piece expands. A piece without a
// range token is taken as it stands.
TnRangeResult planPattern(ExpansionPlan& plan, int order, const TnString& piece) {
  TnStringList tokens;
  tokenizeBrackets(piece, tokens);
  int open = 0;
  while (open < tokens.count() && *tokens.at(open) != "[") ++open;
  const int rangeAt = open + 1;
  if (rangeAt >= tokens.count()) return plan.addText(piece);
  TnString prefix;
  TnString suffix;
  for (int i = 0; i < open; ++i) prefix += *tokens.at(i);
  for (int i = rangeAt + 2; i < tokens.count(); ++i) suffix += *tokens.at(i);
  return plan.addPattern(order, *tokens.at(rangeAt), prefix, suffix);
}

}  // namespace

TnRangeResult expandRangeText(int order, const TnString& text, TnStringList& out, int64_t limit) {
  ExpansionPlan plan(limit);
  if (isPlainRangeText(text)) {
    const TnRangeResult result = plan.addNumbers(order, text);
    if (result != TnRangeResult::ok) return result;
  } else {
    TnStringList pieces;
    splitCommaBrackets(text, pieces);
    for (int i = 0; i < pieces.count(); ++i) {
      const TnRangeResult result = planPattern(plan, order, *pieces.at(i));
      if (result != TnRangeResult::ok) return result;
    }
  }
  return plan.appendTo(out);
}

bool isPlainRangeText(const TnString& text) {
  const char* bytes = text.cStr();
  const int32_t length = text.length();
  if (length == 0 || bytes[0] == 'x' || bytes[0] == 'X' || bytes[0] == ',') return false;
  bool hasMark = false;
  for (int32_t i = 0; i < length; ++i) {
    if (isRangeMark(bytes[i])) {
      hasMark = true;
    } else if (!isRangeBlank(bytes[i])) {
      return false;
    }
  }
  return hasMark;
}

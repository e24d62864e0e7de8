/*
 * Walks a call's values once to find the arrays referenced more than once, then serves the walks
 * that convert them; each walk forwards to its conversion, which keeps depth, charged bytes and
 * the first refusal. A shared array's first conversion is bracketed by beginMaking and endMaking,
 * which measure what it charged and how deep it reached below itself, less what shared arrays made
 * inside it charged. Every reference, the first included, then goes through reuse, which checks
 * the depth at that reference and charges that amount.
 */
#include "maxscript/TnValueConversion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "maxscript/TnHostValues.h"

int TnValueWalk::enter(const Array& array) { return conversion_.enter(array, depth_); }

bool TnValueWalk::affords(int64_t bytes) const { return conversion_.affords(bytes); }

bool TnValueWalk::charge(int64_t bytes) { return conversion_.charge(bytes); }

void TnValueWalk::refuse(TnValueRefusal refusal) { conversion_.refuse(refusal); }

bool TnValueWalk::refused() const { return conversion_.refused(); }

bool TnValueWalk::isShared(const Array& array) const {
  // Reads the set filled at construction, so asking creates no Made entry, as madeFor would.
  return conversion_.shared_.count(&array) > 0;
}

TnValueConversion::TnValueConversion(const Value* const* values, int count) {
  // Each array's references, counted up to two; the elements of an array are looked at once.
  std::unordered_map<const Array*, int> references;
  std::vector<const Array*> pending;
  const auto reach = [&](const Value* value) {
    const Array* array = asArray(value);
    if (array == nullptr) return;
    int& seen = references[array];
    // An array is queued on its first reference only, so its elements are read once. An array that
    // holds itself reaches itself, counts two and becomes shared, which lets convertShared find it
    // still building.
    if (seen == 0) pending.push_back(array);
    if (seen < 2 && ++seen == 2) shared_.insert(array);
  };
  for (int i = 0; i < count; ++i) reach(values[i]);
  while (!pending.empty()) {
    const Array* array = pending.back();
    pending.pop_back();
    for (int i = 0; i < array->count(); ++i) reach(array->element(i));
  }
}

const char* TnValueConversion::refusalText() const {
  static_assert(kValueDepthLimit == 64 && kValueConversionLimit == 268435456,
                "the messages below name the limits");
  switch (refusal_) {
    case TnValueRefusal::kNone:
      return "";
    case TnValueRefusal::kHoldsItself:
      return "value refused: an array in it holds itself";
    case TnValueRefusal::kTooDeep:
      return "value refused: its arrays nest more than 64 deep";
    case TnValueRefusal::kTooLarge:
      return "value refused: its records would take more than the 268435456 bytes one request "
             "carries";
    case TnValueRefusal::kNoMemory:
      return "value refused: memory ran out while converting it";
  }
  return "";
}

int TnValueConversion::enter(const Array& array, int depth) {
  if (refused()) return 0;
  // Depth counts arrays below the start, so a walk may stand at 64 but not at 65.
  if (depth > kValueDepthLimit) {
    refuse(TnValueRefusal::kTooDeep);
    return 0;
  }
  deepest_ = std::max(deepest_, depth);
  elementsRead_ += array.count();
  return array.count();
}

bool TnValueConversion::affords(int64_t bytes) const {
  return !refused() && charged_ + bytes <= kValueConversionLimit;
}

bool TnValueConversion::charge(int64_t bytes) {
  if (refused()) return false;
  charged_ += bytes;
  // The total keeps growing past the limit, and the refusal latches, so every later charge returns
  // false at once.
  if (charged_ <= kValueConversionLimit) return true;
  refuse(TnValueRefusal::kTooLarge);
  return false;
}

void TnValueConversion::refuse(TnValueRefusal refusal) {
  // Only the first reason is kept, so refusalText names what ended the conversion.
  if (!refused()) refusal_ = refusal;
}

TnValueConversion::Made* TnValueConversion::madeFor(const Array& array, TnValueKind kind) {
  if (shared_.count(&array) == 0) return nullptr;
  // operator[] adds an empty Made on first ask; its null result tells convertShared to build.
  return &made_[static_cast<int>(kind)][&array];
}

TnValueConversion::Outer TnValueConversion::beginMaking(Made& made, int depth) {
  made.building = true;
  // The outer depth, charge and nested total are saved and reset, so what follows measures only
  // this array's making.
  const Outer outer{deepest_, charged_, nestedMaking_};
  deepest_ = depth;
  nestedMaking_ = 0;
  return outer;
}

void TnValueConversion::endMaking(Made& made, int depth, const Outer& outer,
                                  std::shared_ptr<void> result) {
  const int64_t making = charged_ - outer.charged;
  made.building = false;
  // Worked: the outer's own fields charge 300, and an inner shared array is built for 200 and
  // reused for 200. Making is then 700 with nestedMaking_ 200, so each copy of the outer costs
  // 500, which counts the inner copy it holds but not the inner's kept build.
  made.charged = making - nestedMaking_;
  made.height = deepest_ - depth;
  made.result = std::move(result);
  deepest_ = std::max(outer.deepest, deepest_);
  // The enclosing array's nested total takes this whole making, so its copies leave it out in the
  // same way.
  nestedMaking_ = outer.nestedMaking + making;
}

bool TnValueConversion::reuse(const Made& made, int depth) {
  if (refused()) return false;
  // A copy placed deeper reaches deeper: made at depth 2 with height 3, then reused at depth 62,
  // it reaches 65 and refuses.
  if (depth + made.height > kValueDepthLimit) {
    refuse(TnValueRefusal::kTooDeep);
    return false;
  }
  deepest_ = std::max(deepest_, depth + made.height);
  return charge(made.charged);
}

int recordHashCount(const Value* value, TnValueWalk walk, bool tagRequired) {
  const Array* hash = asArray(value);
  if (hash == nullptr) return 0;
  const int count = walk.enter(*hash);
  // A zero count also covers an empty array, whose element(0) must not be read.
  if (count == 0) return 0;
  const Value* first = hash->element(0);
  const bool refused =
      tagRequired ? !textIs(first, kHashTag) : isString(first) && !textIs(first, kHashTag);
  return refused ? 0 : count;
}

TnString chargedText(const Value* value, TnValueWalk walk) {
  const char* text = value != nullptr ? value->toText() : "";
  // A null value charges nothing and gives the empty text.
  return walk.charge(static_cast<int64_t>(std::strlen(text))) ? TnString(text) : TnString();
}

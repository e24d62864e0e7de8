// The binding's view of the host's values: telling their kinds apart, building the values the
// binding hands to scripts (on the host's collector, which owns them), and walking arrays that a
// script gave, which may contain themselves or share elements many times over.
//
// Records cross as arrays with a tag in front: a Hash array is "Hash" followed by key and value
// pairs, a tagged array is "Array" followed by the elements. Tags and keys compare exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/TnString.h"
#include "platform/scripthost/ScriptValue.h"

inline constexpr const char* kHashTag = "Hash";
inline constexpr const char* kArrayTag = "Array";

// Arrays nested deeper than this inside the value a conversion starts from are read as empty
// arrays: a script's records nest a few levels, and an array that holds itself would otherwise be
// walked without end.
inline constexpr int kValueDepthLimit = 64;
// The array elements one conversion may look at in all: as many as the value holds, counting
// each array once however often it is shared, times kValueSharingFactor, and never fewer than
// kValueElementFloor. A value shaped as a tree is walked whole, however large; arrays shared many
// times over, which make a value far larger to walk than to hold, are walked until the budget is
// spent, and every further array is read as empty.
inline constexpr int64_t kValueSharingFactor = 4;
inline constexpr int64_t kValueElementFloor = int64_t{1} << 16;

// A walk through a script's value: how deep it stands and how many elements it may still look at.
class TnValueWalk {
 public:
  // The elements of `array` that the walk may look at: its count, or 0 when the array stands
  // deeper than the limit or the budget is spent. Charges the budget.
  [[nodiscard]] int enter(const Array& array);
  // The walk one array deeper, sharing this walk's budget.
  [[nodiscard]] TnValueWalk deeper() const { return TnValueWalk(depth_ + 1, elementsLeft_); }

 private:
  friend class TnValueBudget;
  TnValueWalk(int depth, int64_t& elementsLeft) : depth_(depth), elementsLeft_(elementsLeft) {}

  int depth_;
  int64_t& elementsLeft_;
};

// The budget of one conversion of a value, which its walks share.
class TnValueBudget {
 public:
  // Counts the distinct arrays of the value and their elements.
  explicit TnValueBudget(const Value* value) : TnValueBudget(&value, 1) {}
  // One budget for the values together, as one conversion of all of them: an array that
  // several of them share is counted once, and every walk from any of them charges the same
  // budget.
  TnValueBudget(const Value* const* values, int count);
  TnValueBudget(const TnValueBudget&) = delete;
  TnValueBudget& operator=(const TnValueBudget&) = delete;

  // A walk from the value itself.
  [[nodiscard]] TnValueWalk walk() { return TnValueWalk(0, elementsLeft_); }

 private:
  int64_t elementsLeft_;
};

bool isString(const Value* value);
bool isInteger(const Value* value);
bool isArray(const Value* value);

// The value as an Array, or none for any other kind.
const Array* asArray(const Value* value);

// The host's conversions, which take a value of any kind (see ScriptValue.h).
TnString textOf(const Value* value);
int32_t integerOf(const Value* value);
// True when the value's text is exactly `text` (a first element "hash" is no "Hash" tag).
bool textIs(const Value* value, const char* text);

// New host values on the collector.
[[nodiscard]] Value* newString(const char* text);
[[nodiscard]] Value* newString(const TnString& text);
[[nodiscard]] Value* newInteger(int32_t value);
[[nodiscard]] Array* newArray();
// A new Array holding only the tag.
[[nodiscard]] Array* newTaggedArray(const char* tag);
// Appends the String key and the value to a Hash array.
void appendPair(Array& hash, const char* key, Value* value);

// The common frame of the converters that read a record from a Hash array: the count of the
// array's elements to read pairs from, or 0 when the record keeps its defaults (no array, an
// empty one, or one without the tag). With `tagRequired`, the first element's text must be
// "Hash"; without it, only a first element that is a String other than "Hash" refuses the array,
// and any other first element is passed over. Charges the walk.
[[nodiscard]] int recordHashCount(const Value* value, TnValueWalk walk, bool tagRequired);

// Calls `visit(key, value)` for each pair of a Hash array, from the elements at 1 and 2 on, while
// a value follows the key; a trailing key is ignored.
template <class Visit>
void forEachPair(const Array& hash, int count, Visit visit) {
  for (int i = 1; i + 1 < count; i += 2) visit(hash.element(i), hash.element(i + 1));
}

// The entry of a key table whose `key` the value's text is exactly, or none.
template <class Key, std::size_t N>
const Key* findKey(const Key (&table)[N], const Value* key) {
  for (const Key& entry : table) {
    if (textIs(key, entry.key)) return &entry;
  }
  return nullptr;
}

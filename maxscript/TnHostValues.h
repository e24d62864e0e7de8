// The binding's view of the host's values: telling their kinds apart, reading them, and building
// the values the binding hands to scripts (on the host's collector, which owns them).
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

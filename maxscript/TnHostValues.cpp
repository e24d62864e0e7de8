/*
 * Kind tests and readers of host values, which take null as a value of no kind, and constructors
 * that place new Strings and Arrays with heap_alloc and Integers with stack_alloc. A tagged array
 * starts with its tag String, and appendPair then adds each key before its value.
 */
#include "maxscript/TnHostValues.h"

#include <cstring>
#include <new>

#include "platform/scripthost/ScriptCollector.h"

bool isString(const Value* value) { return value != nullptr && value->isA(String_class); }

bool isInteger(const Value* value) { return value != nullptr && value->isA(Integer_class); }

bool isArray(const Value* value) { return value != nullptr && value->isA(Array_class); }

const Array* asArray(const Value* value) {
  return isArray(value) ? static_cast<const Array*>(value) : nullptr;
}

// A null value reads as the empty text.
TnString textOf(const Value* value) { return TnString(value != nullptr ? value->toText() : ""); }

// A null value reads as 0.
int32_t integerOf(const Value* value) { return value != nullptr ? value->toInteger() : 0; }

bool textIs(const Value* value, const char* text) {
  return value != nullptr && std::strcmp(value->toText(), text) == 0;
}

Value* newString(const char* text) { return new (heap_alloc(sizeof(String))) String(text); }

Value* newString(const TnString& text) { return newString(text.cStr()); }

Value* newInteger(int32_t value) { return new (stack_alloc(sizeof(Integer))) Integer(value); }

Array* newArray() { return new (heap_alloc(sizeof(Array))) Array(); }

// With kHashTag, pairs added later by appendPair put keys at 1, 3, 5 and values at 2, 4, 6, the
// positions forEachPair reads.
Array* newTaggedArray(const char* tag) {
  Array* array = newArray();
  array->append(newString(tag));
  return array;
}

void appendPair(Array& hash, const char* key, Value* value) {
  hash.append(newString(key));
  hash.append(value);
}

#include "maxscript/TnHostValues.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/scripthost/ScriptCollector.h"

int TnValueWalk::enter(const Array& array) {
  if (depth_ > kValueDepthLimit || elementsLeft_ < array.count()) {
    elementsLeft_ = 0;
    return 0;
  }
  elementsLeft_ -= array.count();
  return array.count();
}

TnValueBudget::TnValueBudget(const Value* const* values, int count) {
  int64_t elements = 0;
  std::unordered_set<const Array*> seen;
  std::vector<const Array*> pending;
  for (int i = 0; i < count; ++i) {
    if (const Array* array = asArray(values[i])) pending.push_back(array);
  }
  while (!pending.empty()) {
    const Array* array = pending.back();
    pending.pop_back();
    if (!seen.insert(array).second) continue;
    elements += array->count();
    for (int i = 0; i < array->count(); ++i) {
      if (const Array* inner = asArray(array->element(i))) pending.push_back(inner);
    }
  }
  elementsLeft_ = std::max(kValueElementFloor, elements * kValueSharingFactor);
}

bool isString(const Value* value) { return value != nullptr && value->isA(String_class); }

bool isInteger(const Value* value) { return value != nullptr && value->isA(Integer_class); }

bool isArray(const Value* value) { return value != nullptr && value->isA(Array_class); }

const Array* asArray(const Value* value) {
  return isArray(value) ? static_cast<const Array*>(value) : nullptr;
}

TnString textOf(const Value* value) { return TnString(value != nullptr ? value->toText() : ""); }

int32_t integerOf(const Value* value) { return value != nullptr ? value->toInteger() : 0; }

bool textIs(const Value* value, const char* text) {
  return value != nullptr && std::strcmp(value->toText(), text) == 0;
}

Value* newString(const char* text) { return new (heap_alloc(sizeof(String))) String(text); }

Value* newString(const TnString& text) { return newString(text.cStr()); }

Value* newInteger(int32_t value) { return new (stack_alloc(sizeof(Integer))) Integer(value); }

Array* newArray() { return new (heap_alloc(sizeof(Array))) Array(); }

Array* newTaggedArray(const char* tag) {
  Array* array = newArray();
  array->append(newString(tag));
  return array;
}

void appendPair(Array& hash, const char* key, Value* value) {
  hash.append(newString(key));
  hash.append(value);
}

int recordHashCount(const Value* value, TnValueWalk walk, bool tagRequired) {
  const Array* hash = asArray(value);
  if (hash == nullptr) return 0;
  const int count = walk.enter(*hash);
  if (count == 0) return 0;
  const Value* first = hash->element(0);
  const bool refused =
      tagRequired ? !textIs(first, kHashTag) : isString(first) && !textIs(first, kHashTag);
  return refused ? 0 : count;
}

/*
 * Keeps one call's running charge for result values against a limit that grows with the bytes
 * arriving on the thread. The count of arrivals starts from the mark taken at construction, plus
 * the bytes said to have come before. Once a charge passes the limit, the spent flag latches, and
 * the factories then stop copying text.
 */
#include "maxscript/TnResultAllowance.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/TnPack.h"
#include "maxscript/TnHostValues.h"
#include "net/TnEncode.h"

TnResultAllowance::TnResultAllowance(int64_t arrivedBefore, int64_t besides)
    : arrivedMark_(arrivedBytesSoFar()), arrivedBefore_(arrivedBefore), besides_(besides) {}

int64_t TnResultAllowance::arrived() const {
  return arrivedBefore_ + arrivedBytesSoFar() - arrivedMark_;
}

bool TnResultAllowance::charge(int64_t values, int64_t textBytes) {
  if (spent_) return false;
  charged_ += bytesOf(values, textBytes);
  spent_ = charged_ > allowanceForArrived(arrived(), kFloor + besides_, kPerArrivedByte);
  return !spent_;
}

Value* TnResultAllowance::string(const TnString& text) {
  return charge(1, text.length()) ? newString(text) : &undefined;
}

Value* TnResultAllowance::integer(int32_t value) {
  // The Integer is made even once spent; the caller learns of it from spent().
  static_cast<void>(charge(1, 0));
  return newInteger(value);
}

Array* TnResultAllowance::taggedArray(const char* tag) {
  static_cast<void>(charge(2, static_cast<int64_t>(std::strlen(tag))));
  return newTaggedArray(tag);
}

void TnResultAllowance::appendPair(Array& hash, const char* key, Value* value) {
  // Once spent, the key becomes `undefined` but the pair keeps both slots, so the Hash array stays
  // even.
  hash.append(charge(1, static_cast<int64_t>(std::strlen(key))) ? newString(key) : &undefined);
  hash.append(value);
}

int64_t TnResultAllowance::bytesOfValue(const Value* value) {
  std::unordered_set<const Array*> seen;
  std::vector<const Array*> pending;
  int64_t bytes = 0;
  const auto reach = [&](const Value* reached) {
    bytes +=
        bytesOf(1, isString(reached) ? static_cast<int64_t>(std::strlen(reached->toText())) : 0);
    const Array* array = asArray(reached);
    // The `seen` set stops a shared or self-holding array from being walked twice, while every
    // reference still pays kValueBytes.
    if (array != nullptr && seen.insert(array).second) pending.push_back(array);
  };
  reach(value);
  while (!pending.empty()) {
    const Array* array = pending.back();
    pending.pop_back();
    for (int i = 0; i < array->count(); ++i) reach(array->element(i));
  }
  return bytes;
}

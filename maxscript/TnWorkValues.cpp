/*
 * Converts work items, subjobs and callbacks to and from the host's Hash arrays, with a fixed key
 * table for work items and another for callbacks. Each work key pairs an expected value kind with
 * a reader and an optional writer. readWork checks that the key is a String and that the value has
 * the key's kind before calling the reader, while readCallback applies any matching key without
 * checks. Writing walks the work table in order, so the table's order is the order of the written
 * pairs, and workIdentityToHash just stops after the first six entries. Both readers charge the
 * walk for one listed record before reading any pair.
 */
#include "maxscript/TnWorkValues.h"

#include <iterator>
#include <string_view>

#include "api/TnSubmit.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnPackageValues.h"

namespace {

// One key of the work item's table: the kind its value must be (none: any), how it is read, and
// how it is written (none: not written). The table is in the order of the written pairs.
struct WorkKey {
  const char* key;
  const ValueClass* kind;
  void (*read)(TnWork& work, const Value* value, TnValueWalk walk);
  Value* (*write)(const TnWork& work, TnResultAllowance& allowance);
};

// Binds the getter and setter as template arguments, so the lambdas need no captures, convert to
// plain function pointers and keep each table entry a constexpr aggregate.
template <int32_t (TnWork::*Get)() const, TnWork& (TnWork::*Set)(int32_t)>
constexpr WorkKey intKey(const char* key) {
  return {key, &Integer_class,
          [](TnWork& work, const Value* value, TnValueWalk) { (work.*Set)(integerOf(value)); },
          [](const TnWork& work, TnResultAllowance& allowance) {
            return allowance.integer((work.*Get)());
          }};
}

// Text is read through chargedText with the walk, while the integer keys ignore the walk.
template <const TnString& (TnWork::*Get)() const, TnWork& (TnWork::*Set)(const TnString&)>
constexpr WorkKey textKey(const char* key) {
  return {key, &String_class,
          [](TnWork& work, const Value* value, TnValueWalk walk) {
            (work.*Set)(chargedText(value, walk));
          },
          [](const TnWork& work, TnResultAllowance& allowance) {
            return allowance.string((work.*Get)());
          }};
}

// Entries 0 to 5 (name to host) are the identity keys, and "data" must stay at index 6.
constexpr WorkKey kWorkKeys[] = {
    textKey<&TnWork::name, &TnWork::setName>("name"),
    intKey<&TnWork::pid, &TnWork::setPid>("pid"),
    intKey<&TnWork::id, &TnWork::setId>("id"),
    intKey<&TnWork::subId, &TnWork::setSubId>("subid"),
    {"status", &String_class,
     [](TnWork& work, const Value* value, TnValueWalk) { work.setStatus(TnStatus(textOf(value))); },
     [](const TnWork& work, TnResultAllowance& allowance) {
       // Written as the status's name; reading builds a TnStatus back from the text.
       return allowance.string(work.status().name());
     }},
    textKey<&TnWork::host, &TnWork::setHost>("host"),
    textKey<&TnWork::data, &TnWork::setData>("data"),
    {"package", &String_class,
     [](TnWork& work, const Value* value, TnValueWalk walk) {
       // "package" and "data" set the same field, so a hash holding both keeps whichever of the
       // two is applied last.
       work.setData(valueToPackageText(value, walk));
     },
     [](const TnWork& work, TnResultAllowance& allowance) {
       // Also built from the data, so workToHash writes the data twice: as raw text under "data"
       // and converted under "package".
       return packageTextToValue(work.data(), allowance);
     }},
    {"resultpackage", nullptr,
     [](TnWork& work, const Value* value, TnValueWalk walk) {
       // This entry's kind is null, so readWork accepts a value of any kind for this key.
       work.setResult(valueToPackageText(value, walk));
     },
     [](const TnWork& work, TnResultAllowance& allowance) {
       return packageTextToValue(work.result(), allowance);
     }},
    // The address as a 32-bit number, its first dotted part the most significant byte.
    {"address", &Integer_class,
     [](TnWork& work, const Value* value, TnValueWalk) {
       // The cast wraps negative integers: -1 becomes 4294967295. The writer is null, so this key
       // is read but never written.
       work.setAddress(TnAddress(static_cast<uint32_t>(integerOf(value))));
     },
     nullptr},
};

// The keys written before "data": what names the item and tells its state, which packages and data
// texts cannot make large.
constexpr int kWorkIdentityKeys = 6;
// Inserting a key before "data" without raising kWorkIdentityKeys stops the build here.
static_assert(std::string_view(kWorkKeys[kWorkIdentityKeys].key) == "data");

// The pairs of the first `keys` entries of the table that are written.
Array* workKeysToHash(const TnWork& work, TnResultAllowance& allowance, int keys) {
  // Once the allowance is spent the loop stops, and the hash comes back with only the pairs
  // written so far.
  Array* hash = allowance.taggedArray(kHashTag);
  for (int i = 0; i < keys && !allowance.spent(); ++i) {
    const WorkKey& entry = kWorkKeys[i];
    // Only "address" has no writer, so the ten entries give at most nine pairs.
    if (entry.write != nullptr)
      allowance.appendPair(*hash, entry.key, entry.write(work, allowance));
  }
  return hash;
}

// One key of the callback's table; its values go through the host's conversions unchecked.
struct CallbackKey {
  const char* key;
  void (*read)(TnCallback& callback, const Value* value, TnValueWalk walk);
};

// Overloads for callbacks, told apart by the member-pointer types. They take only a setter,
// because callbacks are read here and never written.
template <TnCallback& (TnCallback::*Set)(int32_t)>
constexpr CallbackKey intKey(const char* key) {
  return {key, [](TnCallback& callback, const Value* value, TnValueWalk) {
            (callback.*Set)(integerOf(value));
          }};
}

template <TnCallback& (TnCallback::*Set)(const TnString&)>
constexpr CallbackKey textKey(const char* key) {
  return {key, [](TnCallback& callback, const Value* value, TnValueWalk walk) {
            (callback.*Set)(chargedText(value, walk));
          }};
}

const CallbackKey kCallbackKeys[] = {
    intKey<&TnCallback::setPid>("pid"),
    intKey<&TnCallback::setId>("id"),
    textKey<&TnCallback::setCode>("code"),
    textKey<&TnCallback::setTriggers>("triggers"),
    textKey<&TnCallback::setUser>("user"),
    textKey<&TnCallback::setLanguageName>("language"),
    intKey<&TnCallback::setCount>("count"),
    intKey<&TnCallback::setMax>("maximum"),
    {"ready",
     [](TnCallback& callback, const Value* value, TnValueWalk) {
       // The integer is stored as its decimal text: 5 becomes "5".
       TnString ready;
       ready.appendInt(integerOf(value));
       callback.setReady(ready);
     }},
};

void readCallback(TnCallback& callback, const Value* value, TnValueWalk walk) {
  // A failed charge leaves the record at its defaults.
  if (!walk.charge(bytesOfOneListed<TnCallbackList, TnCallback>())) return;
  const int count = recordHashCount(value, walk, true);
  if (count == 0) return;
  forEachPair(*asArray(value), count, [&](const Value* key, const Value* pairValue) {
    // Keys not found in the table are ignored.
    if (const CallbackKey* entry = findKey(kCallbackKeys, key)) {
      entry->read(callback, pairValue, walk.deeper());
    }
  });
}

void readWork(TnWork& work, const Value* value, TnValueWalk walk) {
  if (!walk.charge(bytesOfOneListed<TnWorkList, TnWork>())) return;
  const int count = recordHashCount(value, walk, false);
  if (count == 0) return;
  forEachPair(*asArray(value), count, [&](const Value* key, const Value* pairValue) {
    // A non-String key is skipped before any lookup.
    if (!isString(key)) return;
    const WorkKey* entry = findKey(kWorkKeys, key);
    // An unknown key, or a value of the wrong kind, drops only this pair; the remaining pairs are
    // still read.
    if (entry == nullptr || (entry->kind != nullptr && !pairValue->isA(*entry->kind))) return;
    // The pair's value is read one level deeper in the walk.
    entry->read(work, pairValue, walk.deeper());
  });
}

}  // namespace

std::unique_ptr<TnCallback> hashToCallback(const Value* value, TnValueWalk walk) {
  return convertRecord<TnCallback>(value, walk, TnValueKind::kCallback, readCallback);
}

std::unique_ptr<TnWork> hashToWork(const Value* value, TnValueWalk walk) {
  return convertRecord<TnWork>(value, walk, TnValueKind::kWork, readWork);
}

Array* workToHash(const TnWork& work, TnResultAllowance& allowance) {
  // Passes the whole table, so every entry that has a writer is written.
  return workKeysToHash(work, allowance, static_cast<int>(std::size(kWorkKeys)));
}

Array* workIdentityToHash(const TnWork& work, TnResultAllowance& allowance) {
  return workKeysToHash(work, allowance, kWorkIdentityKeys);
}

Array* subjobToHash(const TnSubjob& subjob, TnResultAllowance& allowance) {
  // Pairs are written straight from the subjob, in the order id before pid, and the data appears
  // both raw and as a package.
  Array* hash = allowance.taggedArray(kHashTag);
  allowance.appendPair(*hash, "id", allowance.integer(subjob.id()));
  allowance.appendPair(*hash, "pid", allowance.integer(subjob.pid()));
  allowance.appendPair(*hash, "host", allowance.string(subjob.host()));
  allowance.appendPair(*hash, "status", allowance.string(subjob.status().name()));
  allowance.appendPair(*hash, "data", allowance.string(subjob.data()));
  allowance.appendPair(*hash, "package", packageTextToValue(subjob.data(), allowance));
  return hash;
}

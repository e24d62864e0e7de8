#include "maxscript/TnWorkValues.h"

#include "maxscript/TnPackageValues.h"

namespace {

// One key of the work item's table: the kind its value must be (none: any), how it is read, and
// how it is written (none: not written). The table is in the order of the written pairs.
struct WorkKey {
  const char* key;
  const ValueClass* kind;
  void (*read)(TnWork& work, const Value* value, TnValueWalk walk);
  Value* (*write)(const TnWork& work);
};

template <int32_t (TnWork::*Get)() const, TnWork& (TnWork::*Set)(int32_t)>
constexpr WorkKey intKey(const char* key) {
  return {key, &Integer_class,
          [](TnWork& work, const Value* value, TnValueWalk) { (work.*Set)(integerOf(value)); },
          [](const TnWork& work) { return newInteger((work.*Get)()); }};
}

template <const TnString& (TnWork::*Get)() const, TnWork& (TnWork::*Set)(const TnString&)>
constexpr WorkKey textKey(const char* key) {
  return {key, &String_class,
          [](TnWork& work, const Value* value, TnValueWalk) { (work.*Set)(textOf(value)); },
          [](const TnWork& work) { return newString((work.*Get)()); }};
}

const WorkKey kWorkKeys[] = {
    textKey<&TnWork::name, &TnWork::setName>("name"),
    intKey<&TnWork::pid, &TnWork::setPid>("pid"),
    intKey<&TnWork::id, &TnWork::setId>("id"),
    intKey<&TnWork::subId, &TnWork::setSubId>("subid"),
    {"status", &String_class,
     [](TnWork& work, const Value* value, TnValueWalk) { work.setStatus(TnStatus(textOf(value))); },
     [](const TnWork& work) { return newString(work.status().name()); }},
    textKey<&TnWork::host, &TnWork::setHost>("host"),
    textKey<&TnWork::data, &TnWork::setData>("data"),
    {"package", &String_class,
     [](TnWork& work, const Value* value, TnValueWalk walk) {
       work.setData(valueToPackageText(value, walk));
     },
     [](const TnWork& work) { return packageTextToValue(work.data()); }},
    {"resultpackage", nullptr,
     [](TnWork& work, const Value* value, TnValueWalk walk) {
       work.setResult(valueToPackageText(value, walk));
     },
     [](const TnWork& work) { return packageTextToValue(work.result()); }},
    // The address as a 32-bit number, its first dotted part the most significant byte.
    {"address", &Integer_class,
     [](TnWork& work, const Value* value, TnValueWalk) {
       work.setAddress(TnAddress(static_cast<uint32_t>(integerOf(value))));
     },
     nullptr},
};

// One key of the callback's table; its values go through the host's conversions unchecked.
struct CallbackKey {
  const char* key;
  void (*read)(TnCallback& callback, const Value* value);
};

template <TnCallback& (TnCallback::*Set)(int32_t)>
constexpr CallbackKey intKey(const char* key) {
  return {key, [](TnCallback& callback, const Value* value) { (callback.*Set)(integerOf(value)); }};
}

template <TnCallback& (TnCallback::*Set)(const TnString&)>
constexpr CallbackKey textKey(const char* key) {
  return {key, [](TnCallback& callback, const Value* value) { (callback.*Set)(textOf(value)); }};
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
     [](TnCallback& callback, const Value* value) {
       TnString ready;
       ready.appendInt(integerOf(value));
       callback.setReady(ready);
     }},
};

}  // namespace

std::unique_ptr<TnCallback> hashToCallback(const Value* value) {
  TnValueBudget budget(value);
  return hashToCallback(value, budget.walk());
}

std::unique_ptr<TnCallback> hashToCallback(const Value* value, TnValueWalk walk) {
  auto callback = std::make_unique<TnCallback>();
  const int count = recordHashCount(value, walk, true);
  if (count == 0) return callback;
  forEachPair(*asArray(value), count, [&](const Value* key, const Value* pairValue) {
    if (const CallbackKey* entry = findKey(kCallbackKeys, key)) entry->read(*callback, pairValue);
  });
  return callback;
}

std::unique_ptr<TnWork> hashToWork(const Value* value) {
  TnValueBudget budget(value);
  return hashToWork(value, budget.walk());
}

std::unique_ptr<TnWork> hashToWork(const Value* value, TnValueWalk walk) {
  auto work = std::make_unique<TnWork>();
  const int count = recordHashCount(value, walk, false);
  if (count == 0) return work;
  forEachPair(*asArray(value), count, [&](const Value* key, const Value* pairValue) {
    if (!isString(key)) return;
    const WorkKey* entry = findKey(kWorkKeys, key);
    if (entry == nullptr || (entry->kind != nullptr && !pairValue->isA(*entry->kind))) return;
    entry->read(*work, pairValue, walk.deeper());
  });
  return work;
}

Array* workToHash(const TnWork& work) {
  Array* hash = newTaggedArray(kHashTag);
  for (const WorkKey& entry : kWorkKeys) {
    if (entry.write != nullptr) appendPair(*hash, entry.key, entry.write(work));
  }
  return hash;
}

Array* subjobToHash(const TnSubjob& subjob) {
  Array* hash = newTaggedArray(kHashTag);
  appendPair(*hash, "id", newInteger(subjob.id()));
  appendPair(*hash, "pid", newInteger(subjob.pid()));
  appendPair(*hash, "host", newString(subjob.host()));
  appendPair(*hash, "status", newString(subjob.status().name()));
  appendPair(*hash, "data", newString(subjob.data()));
  appendPair(*hash, "package", packageTextToValue(subjob.data()));
  return hash;
}

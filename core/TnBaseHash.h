// A table of values by string key: open addressing over one array of slots, each holding a key,
// its hash and a value. The table owns its keys and its values (the integer table keeps plain
// integers in its slots), and marks removed slots with the address of one empty marker string
// that all tables share. It starts with 17 slots and grows, never shrinks, when a key's probes find
// no free slot.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "core/TnBaseList.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

// The random part of growth comes from one source shared by every table: std::rand unless a
// test fixes it. A null source restores std::rand.
namespace tn_hash_growth {
inline int drawFromRand() { return std::rand(); }
inline int (*source)() = drawFromRand;
}  // namespace tn_hash_growth

inline void setHashGrowthRandom(int (*source)()) {
  tn_hash_growth::source = source != nullptr ? source : tn_hash_growth::drawFromRand;
}

// How a table keeps its values: owned pointers that may be absent.
template <class T>
struct TnHashValues {
  using Slot = T*;
  static bool present(Slot value) { return value != nullptr; }
  static void destroy(Slot value) { delete value; }
  static Slot copy(Slot value) { return value != nullptr ? new T(*value) : nullptr; }
  static Slot makeDefault() { return new T(); }
  static T& ref(Slot& value) { return *value; }
  static const T& ref(const Slot& value) { return *value; }
};

// The integer table keeps the integers themselves; 0 stands for "none".
template <>
struct TnHashValues<int32_t> {
  using Slot = int32_t;
  static bool present(Slot) { return true; }
  static void destroy(Slot) {}
  static Slot copy(Slot value) { return value; }
  static Slot makeDefault() { return 0; }
  static int32_t& ref(Slot& value) { return value; }
  static const int32_t& ref(const Slot& value) { return value; }
};

template <class T>
class TnBaseHash {
  using Values = TnHashValues<T>;

 public:
  // A pointer to the value, or the integer itself in the integer table.
  using Value = typename Values::Slot;

  static constexpr int32_t kInitialCapacity = 17;

  TnBaseHash() {
    if (newSlots(kInitialCapacity, slots_)) capacity_ = kInitialCapacity;
  }
  TnBaseHash(const TnBaseHash& other) : TnBaseHash() { copyFrom(other); }
  TnBaseHash(TnBaseHash&& other) noexcept : TnBaseHash() { swapSlots(other); }
  TnBaseHash& operator=(const TnBaseHash& other) {
    copyFrom(other);
    return *this;
  }
  // The source keeps this table's slots, emptied.
  TnBaseHash& operator=(TnBaseHash&& other) noexcept {
    if (this != &other) {
      clear();
      swapSlots(other);
    }
    return *this;
  }
  virtual ~TnBaseHash() {
    deleteEntries(true);
    delete[] slots_;
  }

  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }

  // The sum of the key's bytes, taken as signed, times 7 to the power of their position, in
  // wrapping 32-bit arithmetic.
  static uint32_t hash(const TnString& key) { return hashBytes(key.cStr(), key.length()); }

  // The same sum over `length` bytes, taken a block at a time: inside a block every byte has its
  // own power from a table, so the multiplications need not wait for one another, and the block
  // is then scaled by the power of its start. Wrapping arithmetic makes both orders agree.
  static uint32_t hashBytes(const char* bytes, int32_t length) {
    uint32_t sum = 0;
    uint32_t blockPower = 1;
    for (int32_t start = 0; start < length; start += kHashBlock) {
      const int32_t count = length - start < kHashBlock ? length - start : kHashBlock;
      sum += blockSum(bytes + start, count) * blockPower;
      blockPower *= kPowersOf7[kHashBlock];
    }
    return sum;
  }

  // Slot of probe i (0 <= i < capacity / 2) of a key with hash h: h plus 0, 4, 8, 16, ... (2
  // shifted left by i mod 32), wrapping in 32 bits, modulo the capacity.
  int32_t probeSlot(uint32_t h, int32_t i) const {
    const uint32_t step = i == 0 ? 0u : 2u << (i % 32);
    return static_cast<int32_t>((h + step) % static_cast<uint32_t>(capacity_));
  }

  // The slot holding the key, or -1.
  int32_t slotOf(const TnString& key) const {
    return count_ > 0 ? lookup(keyOf(key), overflowed_).live : -1;
  }

  // The key's value; none (0 in the integer table) when absent.
  Value find(const TnString& key) const { return valueAt(slotOf(key)); }

  // `find` of a NUL-terminated key (null reads as the empty key), without a string built for it.
  Value find(const char* key) const {
    if (count_ <= 0) return Value{};
    const char* bytes = key != nullptr ? key : "";
    const int32_t length = key != nullptr ? lengthOf(key) : 0;
    return valueAt(lookup({bytes, length, hashBytes(bytes, length)}, overflowed_).live);
  }

  // One attempt to store the entry; on success the table owns value and key. An equal live key
  // is replaced where it stands, even when a removed slot comes before it.
  bool put(Value value, TnString* key) {
    if (key == nullptr || capacity_ <= 0) return false;
    return putHashed(value, key, hash(*key));
  }

  // Stores the entry, growing as needed; the table then owns value and key. False, with both
  // left to the caller, for a missing key or when memory for the slots cannot be had.
  bool insert(Value value, TnString* key) {
    if (key == nullptr || capacity_ <= 0) return false;
    const uint32_t h = hash(*key);
    while (!putHashed(value, key, h)) {
      if (crowded(h) || !grow()) return placeInRun(value, key, h);
    }
    return true;
  }

  // `insert` with a copy of the key; the caller keeps its own key.
  bool insertCopy(Value value, const TnString& key) {
    auto* copy = new TnString(key);
    if (insert(value, copy)) return true;
    delete copy;
    return false;
  }

  // Grows to capacity * 4 + 1 + a random 0..99 and stores every live entry again, in slot
  // order; an entry that finds no place starts it over from the capacity just tried. False,
  // with the table unchanged, when it may not grow (int32 limit, or slots far beyond the entries)
  // or memory is short. Entries that growth cannot separate go to the linear run.
  bool grow() {
    const Saved old{slots_, capacity_, count_, overflowed_};
    for (int32_t tried = old.capacity; mayGrowFrom(tried, old.count);) {
      const int32_t next = tried * 4 + 1 + growthDraw();
      if (!newSlots(next, slots_)) break;
      capacity_ = next;
      count_ = 0;
      overflowed_ = false;
      if (storeAll(old)) {
        delete[] old.slots;
        return true;
      }
      delete[] slots_;
      tried = next;
    }
    slots_ = old.slots;
    capacity_ = old.capacity;
    count_ = old.count;
    overflowed_ = old.overflowed;
    return false;
  }

  // Removes the key and gives its value to the caller; none when absent.
  Value take(const TnString& key) {
    const int32_t slot = slotOf(key);
    if (slot < 0) return Value{};
    const Value value = slots_[slot].value;
    delete slots_[slot].key;
    slots_[slot] = {&removedMarker_, 0, Value{}};
    --count_;
    return value;
  }

  void clear() { emptySlots(true); }

  // Empties every slot; the values are left to whoever else holds them.
  void releaseAll() { emptySlots(false); }

  // Copies of the live keys, in slot order.
  void keys(TnStringList& list) const {
    list.clear();
    forEachLive([&list](TnString* key, const Value&) { list.append(new TnString(*key)); });
  }

  // The table's own keys, in slot order; the list must `releaseAll` before it is cleared.
  void borrowKeys(TnStringList& list) const {
    list.clear();
    forEachLive([&list](TnString* key, const Value&) { list.append(key); });
  }

  // The values of the live slots, in slot order; the list must `releaseAll` before it is cleared.
  // A member template, so that an explicit instantiation for plain values leaves it out.
  template <class V = Value>
  requires std::is_pointer_v<V>
  void collect(TnBaseList<T>& list) const {
    list.clear();
    forEachLive([&list](TnString*, const Value& value) { list.append(value); });
  }

  // A deep copy that keeps every slot where it is, removed slots included, so every key probes
  // as in the other table. False, with this table unchanged, when memory is short.
  bool copyFrom(const TnBaseHash& other) {
    if (&other == this) return true;
    Slot* slots = nullptr;
    if (!newSlots(other.capacity_, slots)) return false;
    deleteEntries(true);
    delete[] slots_;
    slots_ = slots;
    capacity_ = other.capacity_;
    count_ = other.count_;
    overflowed_ = other.overflowed_;
    for (int32_t i = 0; i < capacity_; ++i) copySlot(other, i);
    return true;
  }

 protected:
  // Visits every live slot in slot order with its key and value.
  template <class F>
  void forEachLive(F&& visit) const {
    for (int32_t i = 0; i < capacity_; ++i) {
      if (isLive(slots_[i].key)) visit(slots_[i].key, slots_[i].value);
    }
  }

 private:
  // A key's probes reach at most this many distinct slots (steps 0, 2, 4, ..., 2^31), so this
  // many keys of one hash leave no room for another at any capacity.
  static constexpr int32_t kDistinctProbes = 32;
  // Growth stops once the slots would outnumber the entries by this much; keys that still
  // collide then go to the linear run.
  static constexpr int64_t kSlotsPerEntry = 64;
  // Keys lie in memory in the order they were made, not in slot order, so deleting them in slot
  // order waits on memory for each; asking for the key this many slots ahead hides most of it.
  static constexpr int32_t kDeleteAhead = 16;
  static constexpr int32_t kMaxGrowable = (std::numeric_limits<int32_t>::max() - 100) / 4;

  // Where a key is, and where it could go: among its probes, or on the linear run from its
  // home slot that keys take when their probes are all live and growth cannot help.
  struct Lookup {
    int32_t live = -1;
    int32_t probeFree = -1;
    int32_t runFree = -1;
  };

  // A key's bytes, from a string or from a NUL-terminated text, with their hash.
  struct Key {
    const char* bytes;
    int32_t length;
    uint32_t hash;
  };

  static Key keyOf(const TnString& key) { return {key.cStr(), key.length(), hash(key)}; }
  static Key keyOf(const TnString& key, uint32_t h) { return {key.cStr(), key.length(), h}; }

  // Empty (no key), removed (the marker) or live. The hash beside the key lets a probe pass
  // over other keys without reading them, and growth place every key without hashing it again.
  struct Slot {
    TnString* key;
    uint32_t hash;
    Value value;
  };

  // A text too long for a string reads as the empty key, as a string built from it would.
  static int32_t lengthOf(const char* text) {
    const size_t length = std::strlen(text);
    return length > static_cast<size_t>(std::numeric_limits<int32_t>::max())
               ? 0
               : static_cast<int32_t>(length);
  }

  struct Saved {
    Slot* slots;
    int32_t capacity;
    int32_t count;
    bool overflowed;
  };

  bool isLive(const TnString* key) const { return key != nullptr && key != &removedMarker_; }

  static constexpr int32_t kHashBlock = 32;

  // 7 to the power 0 .. kHashBlock, in wrapping 32-bit arithmetic.
  static constexpr auto kPowersOf7 = [] {
    std::array<uint32_t, kHashBlock + 1> powers{};
    uint32_t power = 1;
    for (uint32_t& p : powers) {
      p = power;
      power *= 7;
    }
    return powers;
  }();

  static uint32_t blockSum(const char* bytes, int32_t count) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
      sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i]))) *
             kPowersOf7[static_cast<size_t>(i)];
    }
    return sum;
  }

  // Follows the probes, passing over removed slots, to an empty slot or an equal live key.
  // A key is on the run only when all its probes were taken as it was stored, and slots never
  // become empty again one by one, so an empty probe also ends the search of the run.
  Lookup lookup(Key key, bool followRun) const {
    Lookup at;
    for (int32_t i = 0; i < capacity_ / 2; ++i) {
      if (examine(probeSlot(key.hash, i), key, at.probeFree, at)) return at;
    }
    if (!followRun) return at;
    const int32_t home = probeSlot(key.hash, 0);
    for (int32_t j = 1; j < capacity_; ++j) {
      const auto slot = static_cast<int32_t>((int64_t{home} + j) % capacity_);
      if (examine(slot, key, at.runFree, at)) return at;
    }
    return at;
  }

  // One step of a search: true when it ends here.
  bool examine(int32_t slot, Key key, int32_t& firstFree, Lookup& at) const {
    const Slot& stored = slots_[slot];
    if (!isLive(stored.key)) {
      if (firstFree < 0) firstFree = slot;
      return stored.key == nullptr;
    }
    if (stored.hash != key.hash || !sameBytes(*stored.key, key)) return false;
    at.live = slot;
    return true;
  }

  // Keys match on every byte, as the hash reads them: a string's own comparison stops at a NUL,
  // which would let two keys that differ after one share a table, and a copy keep only one.
  static bool sameBytes(const TnString& a, Key b) {
    return a.length() == b.length &&
           std::memcmp(a.cStr(), b.bytes, static_cast<size_t>(b.length)) == 0;
  }

  Value valueAt(int32_t slot) const { return slot >= 0 ? slots_[slot].value : Value{}; }

  // `put` of a key whose hash is known.
  bool putHashed(Value value, TnString* key, uint32_t h) {
    const Lookup at = lookup(keyOf(*key, h), overflowed_);
    if (at.live >= 0) {
      replaceAt(at.live, value, key);
    } else if (at.probeFree >= 0) {
      storeAt(at.probeFree, value, key, h);
    } else {
      return false;
    }
    return true;
  }

  void storeAt(int32_t slot, Value value, TnString* key, uint32_t h) {
    slots_[slot] = {key, h, value};
    ++count_;
  }

  // The stored key is equal to the new one, so the slot's hash stays.
  void replaceAt(int32_t slot, Value value, TnString* key) {
    Slot& stored = slots_[slot];
    if (stored.value != value) Values::destroy(stored.value);
    if (stored.key != key) delete stored.key;
    stored.key = key;
    stored.value = value;
  }

  // Stores a key whose probes are all live on the linear run from its home slot.
  bool placeInRun(Value value, TnString* key, uint32_t h) {
    const Lookup at = lookup(keyOf(*key, h), true);
    if (at.live >= 0) {
      replaceAt(at.live, value, key);
      return true;
    }
    if (at.runFree < 0) return false;
    storeAt(at.runFree, value, key, h);
    overflowed_ = true;
    return true;
  }

  // True when so many live keys share the hash that no capacity gives another a probe.
  bool crowded(uint32_t h) const {
    int32_t same = 0;
    for (int32_t i = 0; i < capacity_; ++i) {
      same += isLive(slots_[i].key) && slots_[i].hash == h ? 1 : 0;
    }
    return same >= kDistinctProbes;
  }

  static bool mayGrowFrom(int32_t capacity, int32_t entries) {
    return capacity <= kMaxGrowable && capacity <= kSlotsPerEntry * (int64_t{entries} + 1);
  }

  static int32_t growthDraw() {
    const int r = tn_hash_growth::source() % 100;
    return r < 0 ? r + 100 : r;
  }

  // Stores the live entries of the old slots in the current (fresh) ones. False when one finds
  // no place and a larger table could still give it one.
  bool storeAll(const Saved& old) {
    for (int32_t i = 0; i < old.capacity; ++i) {
      const Slot& entry = old.slots[i];
      if (!isLive(entry.key) || placeAmongProbes(entry)) continue;
      if (mayGrowFrom(capacity_, old.count) && !crowded(entry.hash)) return false;
      placeInRun(entry.value, entry.key, entry.hash);
    }
    return true;
  }

  // Keys in a table are unique (a put finds an equal key wherever it stands among the probes),
  // so an entry moving to fresh slots needs no comparison, only the first empty probe.
  bool placeAmongProbes(const Slot& entry) {
    for (int32_t i = 0; i < capacity_ / 2; ++i) {
      const int32_t slot = probeSlot(entry.hash, i);
      if (slots_[slot].key != nullptr) continue;
      storeAt(slot, entry.value, entry.key, entry.hash);
      return true;
    }
    return false;
  }

  // Deletes the live keys, and the values too when asked, leaving the slots as they are.
  void deleteEntries(bool deleteValues) {
    for (int32_t i = 0; i < capacity_; ++i) {
      if (i + kDeleteAhead < capacity_) __builtin_prefetch(slots_[i + kDeleteAhead].key);
      if (!isLive(slots_[i].key)) continue;
      delete slots_[i].key;
      if (deleteValues) Values::destroy(slots_[i].value);
    }
  }

  void emptySlots(bool deleteValues) {
    deleteEntries(deleteValues);
    std::fill_n(slots_, capacity_, Slot{});
    count_ = 0;
    overflowed_ = false;
  }

  void copySlot(const TnBaseHash& other, int32_t i) {
    const Slot& source = other.slots_[i];
    if (source.key == nullptr) return;
    if (!other.isLive(source.key)) {
      slots_[i].key = &removedMarker_;
      return;
    }
    slots_[i] = {new TnString(*source.key), source.hash, Values::copy(source.value)};
  }

  // Exchanges all slots with the other table.
  void swapSlots(TnBaseHash& other) {
    std::swap(slots_, other.slots_);
    std::swap(capacity_, other.capacity_);
    std::swap(count_, other.count_);
    std::swap(overflowed_, other.overflowed_);
  }

  // A fresh array of `capacity` empty slots; false, with nothing allocated, when memory is short.
  static bool newSlots(int32_t capacity, Slot*& slots) {
    Slot* fresh = new (std::nothrow) Slot[static_cast<std::size_t>(capacity)]();
    if (fresh == nullptr) return false;
    slots = fresh;
    return true;
  }

  // Removed slots point at this string, which is never a key; only its address is used, so
  // every table of the kind shares it and a moved table's slots stay valid as they are.
  static inline TnString removedMarker_;

  Slot* slots_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  // Some key lives on the linear run, so searches that miss among the probes go on along it.
  bool overflowed_ = false;
};

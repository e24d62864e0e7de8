// A table of values by string key: open addressing over one array of slots, each holding a key,
// its hash and a value. The table owns its keys and its values (the integer table keeps plain
// integers in its slots), and marks removed slots with the address of one empty marker string
// that all tables share. It starts with 17 slots, made when the first entry comes, and grows,
// never shrinks.
//
// Two layouts. A small table keeps the weighted layout: the weighted byte sum as hash, probes at
// the hash plus 0, 4, 8, 16, ..., growth to four times plus one plus a random draw whenever a
// key's probes are all taken; its slot order is what tests and texts see. That hash is easy to
// collide and its probes reach only 32 slots per hash, so a table that would grow past
// kLargestWeighted slots moves for good to the strong layout: a hash under a secret key
// (TnKeyedHash.h), linear probing over a power-of-two array kept at most half full, so that n
// keys cost close to linear time whatever they are, and no key is ever refused while memory
// lasts. A table of a thousand slots or more makes the keys it copies side by side in blocks
// (TnStringBlocks.h) rather than one heap block each; every key is still a string of its own.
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
#include "core/TnKeyedHash.h"
#include "core/TnString.h"
#include "core/TnStringBlocks.h"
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
  // The most slots a table of the weighted layout has; a growth past it moves the table to the
  // strong layout.
  static constexpr int32_t kLargestWeighted = 4096;

  TnBaseHash() = default;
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
    delete keyBlocks_;
  }

  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  // Whether the table has moved to the strong layout.
  bool isStrong() const { return strong_; }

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

  // Slot of probe i (0 <= i < capacity / 2) of a key with hash h in the weighted layout: h plus
  // 0, 4, 8, 16, ... (2 shifted left by i mod 32), wrapping in 32 bits, modulo the capacity.
  int32_t probeSlot(uint32_t h, int32_t i) const {
    const uint32_t step = i == 0 ? 0u : 2u << (i % 32);
    return static_cast<int32_t>((h + step) % static_cast<uint32_t>(capacity_));
  }

  // The slot holding the key, or -1.
  int32_t slotOf(const TnString& key) const { return count_ > 0 ? lookup(keyOf(key)).live : -1; }

  // The key's value; none (0 in the integer table) when absent.
  Value find(const TnString& key) const { return valueAt(slotOf(key)); }

  // `find` of a NUL-terminated key (null reads as the empty key), without a string built for it.
  Value find(const char* key) const {
    if (count_ <= 0) return Value{};
    const char* bytes = key != nullptr ? key : "";
    const int32_t length = key != nullptr ? lengthOf(key) : 0;
    return valueAt(lookup({bytes, length, hashFor(bytes, length)}).live);
  }

  // One attempt to store the entry; on success the table owns value and key. An equal live key
  // is replaced where it stands, even when a removed slot comes before it.
  bool put(Value value, TnString* key) {
    if (key == nullptr || capacity_ <= 0 || !haveSlots()) return false;
    return putKey(value, key);
  }

  // Stores the entry, growing as needed; the table then owns value and key. False, with both
  // left to the caller, for a missing key or when memory for the slots cannot be had.
  bool insert(Value value, TnString* key) {
    if (key == nullptr || capacity_ <= 0 || !haveSlots()) return false;
    for (;;) {
      if (strong_) keepHalfFree();
      if (putKey(value, key)) return true;
      if (!grow()) return false;
    }
  }

  // `insert` with a copy of the key; the caller keeps its own key.
  bool insertCopy(Value value, const TnString& key) {
    TnString* copy = copyOf(key);
    if (copy != nullptr && insert(value, copy)) return true;
    delete copy;
    return false;
  }

  // Makes room. In the weighted layout: capacity * 4 + 1 + a random 0..99, every live entry
  // stored again in slot order, and an entry that finds no place starts it over from the
  // capacity just tried; past kLargestWeighted slots the table moves to the strong layout
  // instead. In the strong layout: twice the slots. False, with the table unchanged, when
  // memory is short.
  bool grow() {
    if (!haveSlots()) return false;
    if (strong_) return rebuildStrong(int64_t{capacity_} * 2);
    const Saved old{slots_, capacity_, count_};
    for (int32_t tried = old.capacity;;) {
      const int64_t next = int64_t{tried} * 4 + 1 + growthDraw();
      if (next > kLargestWeighted) return rebuildStrong(strongCapacityFor(count_));
      Slot* fresh = nullptr;
      if (!newSlots(next, fresh)) return false;
      slots_ = fresh;
      capacity_ = static_cast<int32_t>(next);
      count_ = 0;
      if (storeAll(old)) {
        delete[] old.slots;
        removed_ = 0;
        return true;
      }
      delete[] slots_;
      slots_ = old.slots;
      capacity_ = old.capacity;
      count_ = old.count;
      tried = static_cast<int32_t>(next);
    }
  }

  // Removes the key and gives its value to the caller; none when absent.
  Value take(const TnString& key) {
    const int32_t slot = slotOf(key);
    if (slot < 0) return Value{};
    const Value value = slots_[slot].value;
    delete slots_[slot].key;
    slots_[slot] = {&removedMarker_, 0, Value{}};
    --count_;
    ++removed_;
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
    if (other.slots_ != nullptr && !newSlots(other.capacity_, slots)) return false;
    deleteEntries(true);
    delete[] slots_;
    slots_ = slots;
    capacity_ = other.capacity_;
    count_ = other.count_;
    removed_ = other.removed_;
    strong_ = other.strong_;
    if (slots_ != nullptr) {
      for (int32_t i = 0; i < capacity_; ++i) copySlot(other, i);
    }
    return true;
  }

 protected:
  // Visits every live slot in slot order with its key and value.
  template <class F>
  void forEachLive(F&& visit) const {
    if (slots_ == nullptr) return;
    for (int32_t i = 0; i < capacity_; ++i) {
      if (isLive(slots_[i].key)) visit(slots_[i].key, slots_[i].value);
    }
  }

 private:
  // Probe i + 32 of the weighted layout is probe i again for every i >= 1, so the probes past
  // the 33rd revisit slots already seen: a search that stops there finds what the full sequence
  // of capacity / 2 probes would.
  static constexpr int32_t kDistinctProbes = 33;
  static constexpr int64_t kLargestStrong = int64_t{1} << 30;
  static constexpr int64_t kSmallestStrong = 64;
  static constexpr int32_t kBlockKeysFrom = 1024;
  // Keys lie in memory in the order they were made, not in slot order, so deleting them in slot
  // order waits on memory for each; asking for the key this many slots ahead hides most of it.
  static constexpr int32_t kDeleteAhead = 16;

  // Where a key is, and the first slot of its search that could take it.
  struct Lookup {
    int32_t live = -1;
    int32_t free = -1;
  };

  // A key's bytes, from a string or from a NUL-terminated text, with their hash in the layout.
  struct Key {
    const char* bytes;
    int32_t length;
    uint32_t hash;
  };

  // Empty (no key), removed (the marker) or live. The hash beside the key lets a probe pass
  // over other keys without reading them, and growth place every key without hashing it again.
  struct Slot {
    TnString* key;
    uint32_t hash;
    Value value;
  };

  struct Saved {
    Slot* slots;
    int32_t capacity;
    int32_t count;
  };

  static uint32_t strongHash(const char* bytes, int32_t length) {
    const uint64_t h = keyedHash(bytes, length);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  uint32_t hashFor(const char* bytes, int32_t length) const {
    return strong_ ? strongHash(bytes, length) : hashBytes(bytes, length);
  }

  Key keyOf(const TnString& key) const {
    return {key.cStr(), key.length(), hashFor(key.cStr(), key.length())};
  }

  // A text too long for a string reads as the empty key, as a string built from it would.
  static int32_t lengthOf(const char* text) {
    const size_t length = std::strlen(text);
    return length > static_cast<size_t>(std::numeric_limits<int32_t>::max())
               ? 0
               : static_cast<int32_t>(length);
  }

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

  // The slots are made with the first entry, so that empty tables (and the records holding
  // them) cost no more than their object.
  bool haveSlots() { return slots_ != nullptr || newSlots(capacity_, slots_); }

  // Follows the key's search, passing over removed slots, to an empty slot or an equal live key.
  Lookup lookup(Key key) const {
    Lookup at;
    if (slots_ == nullptr) return at;
    if (strong_) {
      const auto mask = static_cast<uint32_t>(capacity_ - 1);
      uint32_t slot = key.hash & mask;
      for (int32_t n = 0; n < capacity_; ++n, slot = (slot + 1) & mask) {
        if (examine(static_cast<int32_t>(slot), key, at)) return at;
      }
      return at;
    }
    const int32_t probes = std::min(capacity_ / 2, kDistinctProbes);
    for (int32_t i = 0; i < probes; ++i) {
      if (examine(probeSlot(key.hash, i), key, at)) return at;
    }
    return at;
  }

  // One step of a search: true when it ends here.
  bool examine(int32_t slot, Key key, Lookup& at) const {
    const Slot& stored = slots_[slot];
    if (!isLive(stored.key)) {
      if (at.free < 0) at.free = slot;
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

  // A table that has grown to kBlockKeysFrom slots holds hundreds of keys, and its copies come
  // from the table's blocks; a small table's keys each take a heap block, so that a block of room
  // is not held for a handful of them.
  TnString* copyOf(const TnString& key) {
    if (capacity_ < kBlockKeysFrom) return new TnString(key);
    if (keyBlocks_ == nullptr) keyBlocks_ = new (std::nothrow) TnStringBlocks();
    return keyBlocks_ != nullptr ? keyBlocks_->make(key) : new TnString(key);
  }

  // One attempt in the current layout. REQUIRES: the slots exist.
  bool putKey(Value value, TnString* key) {
    const Key k = keyOf(*key);
    const Lookup at = lookup(k);
    if (at.live >= 0) {
      replaceAt(at.live, value, key);
    } else if (at.free >= 0) {
      if (slots_[at.free].key != nullptr) --removed_;
      slots_[at.free] = {key, k.hash, value};
      ++count_;
    } else {
      return false;
    }
    return true;
  }

  // The stored key is equal to the new one, so the slot's hash stays.
  void replaceAt(int32_t slot, Value value, TnString* key) {
    Slot& stored = slots_[slot];
    if (stored.value != value) Values::destroy(stored.value);
    if (stored.key != key) delete stored.key;
    stored.key = key;
    stored.value = value;
  }

  static int growthDraw() {
    const int r = tn_hash_growth::source() % 100;
    return r < 0 ? r + 100 : r;
  }

  // Stores the live entries of the old slots in the current (fresh) ones, each in the first empty
  // slot among its probes: keys in a table are unique, so no comparison is needed. False when
  // one finds no place.
  bool storeAll(const Saved& old) {
    for (int32_t i = 0; i < old.capacity; ++i) {
      const Slot& entry = old.slots[i];
      if (isLive(entry.key) && !placeAmongProbes(entry)) return false;
    }
    return true;
  }

  bool placeAmongProbes(const Slot& entry) {
    const int32_t probes = std::min(capacity_ / 2, kDistinctProbes);
    for (int32_t i = 0; i < probes; ++i) {
      const int32_t slot = probeSlot(entry.hash, i);
      if (slots_[slot].key != nullptr) continue;
      slots_[slot] = entry;
      ++count_;
      return true;
    }
    return false;
  }

  // Room for at least four times the entries, so that growth comes after their number doubles.
  static int64_t strongCapacityFor(int64_t entries) {
    int64_t capacity = kSmallestStrong;
    while (capacity < 4 * (entries + 1)) capacity *= 2;
    return capacity;
  }

  // Keeps live and removed slots below half of the strong layout's array: twice the slots when
  // the entries need them, the same number (without the removed slots) when they do not. A
  // table that cannot get the memory goes on as long as a free slot is left.
  void keepHalfFree() {
    if ((int64_t{count_} + removed_ + 1) * 2 <= capacity_) return;
    const bool entriesNeedIt = (int64_t{count_} + 1) * 4 > capacity_;
    rebuildStrong(entriesNeedIt ? int64_t{capacity_} * 2 : capacity_);
  }

  // Stores every live entry again in a fresh strong array of `capacity` slots, a power of two;
  // the keys are hashed afresh when the table comes from the weighted layout. False, with the
  // table unchanged, when memory is short.
  bool rebuildStrong(int64_t capacity) {
    if (capacity > kLargestStrong) return false;
    Slot* fresh = nullptr;
    if (!newSlots(static_cast<int32_t>(capacity), fresh)) return false;
    const auto mask = static_cast<uint32_t>(capacity - 1);
    for (int32_t i = 0; i < capacity_; ++i) {
      Slot entry = slots_[i];
      if (!isLive(entry.key)) continue;
      if (!strong_) entry.hash = strongHash(entry.key->cStr(), entry.key->length());
      uint32_t slot = entry.hash & mask;
      while (fresh[slot].key != nullptr) slot = (slot + 1) & mask;
      fresh[slot] = entry;
    }
    delete[] slots_;
    slots_ = fresh;
    capacity_ = static_cast<int32_t>(capacity);
    removed_ = 0;
    strong_ = true;
    return true;
  }

  // Deletes the live keys, and the values too when asked, leaving the slots as they are.
  void deleteEntries(bool deleteValues) {
    if (slots_ == nullptr) return;
    for (int32_t i = 0; i < capacity_; ++i) {
      if (i + kDeleteAhead < capacity_) __builtin_prefetch(slots_[i + kDeleteAhead].key);
      if (!isLive(slots_[i].key)) continue;
      delete slots_[i].key;
      if (deleteValues) Values::destroy(slots_[i].value);
    }
  }

  void emptySlots(bool deleteValues) {
    deleteEntries(deleteValues);
    if (slots_ != nullptr) std::fill_n(slots_, capacity_, Slot{});
    count_ = 0;
    removed_ = 0;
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
    std::swap(removed_, other.removed_);
    std::swap(strong_, other.strong_);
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

  // None until the first entry; then `capacity_` slots.
  Slot* slots_ = nullptr;
  int32_t capacity_ = kInitialCapacity;
  int32_t count_ = 0;
  // Removed slots, which the strong layout counts against its half.
  int32_t removed_ = 0;
  bool strong_ = false;
  // Where a large table makes the keys it copies, once it has copied one. Each key frees its own
  // cell wherever it goes, so the blocks stay with the table when its slots move.
  TnStringBlocks* keyBlocks_ = nullptr;
};

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/TnBaseHash.h"
#include "core/TnHash.h"
#include "core/TnIntHash.h"
#include "core/TnKeyedHash.h"
#include "core/TnRecord.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"
#include "support/TnFormTesting.h"

namespace {

struct TnLabel : TnRecord<TnLabel> {
  static constexpr int kTypeCode = 990;
  static constexpr const char* kTypeName = "label";
  static constexpr auto fields() { return std::tuple{tnField(1, "text", &TnLabel::text)}; }
  TnString text;
};

class TnLabelHash : public TnTypedHash<TnLabelHash, TnLabel> {
 public:
  static constexpr int kTypeCode = 991;
  static constexpr const char* kTypeName = "label_hash";
};

int fixedDraw = 0;
int drawFixed() { return fixedDraw; }

// Fixes the random part of growth, so capacities and slot order repeat.
class TnHashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixedDraw = 0;
    setHashGrowthRandom(drawFixed);
  }
  void TearDown() override { setHashGrowthRandom(nullptr); }
};

int readFields(TnPack& record, const std::string& fields) {
  const auto bytes = hex("00 00 00 01 " + fields);
  return record.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string valueOf(const TnStringHash& table, const char* key) {
  const TnString* value = table.find(key);
  return value != nullptr ? value->cStr() : "<none>";
}

// Distinct printable three-byte keys with the hash of `model` (x0 + 7 x1 + 49 x2).
std::vector<std::string> keysWithHashOf(const char* model, size_t wanted) {
  const auto h = static_cast<int>(TnBaseHash<int32_t>::hash(model));
  std::vector<std::string> keys;
  for (int x2 = '!'; x2 <= '~' && keys.size() < wanted; ++x2) {
    for (int x1 = '!'; x1 <= '~' && keys.size() < wanted; ++x1) {
      const int x0 = h - 7 * x1 - 49 * x2;
      if (x0 >= '!' && x0 <= '~') keys.push_back({char(x0), char(x1), char(x2)});
    }
  }
  return keys;
}

// A key whose first probe in a table of 17 slots is `slot`.
std::string keyAtHome(int slot) {
  for (int n = 0;; ++n) {
    std::string key = "s" + std::to_string(n);
    if (TnBaseHash<int32_t>::hash(key.c_str()) % 17 == static_cast<uint32_t>(slot)) return key;
  }
}

template <class T>
std::vector<std::string> keysOf(const TnBaseHash<T>& table) {
  TnStringList list;
  table.keys(list);
  std::vector<std::string> keys;
  for (int i = 0; i < list.count(); ++i) keys.push_back(list.at(i)->cStr());
  return keys;
}

TEST(TnHashKey, HashesAndProbeSequences) {
  struct Case {
    TnString key;
    uint32_t hash;
    std::vector<int> probes;
  } cases[] = {
      {"", 0, {0, 4, 8, 16, 15, 13, 9, 1}},
      {"a", 97, {12, 16, 3, 11, 10, 8, 4, 13}},
      {"abc", 5634, {7, 11, 15, 6, 5, 3, 16, 8}},
      {TnString("\xe9", 1), 4294967273u, {12, 16, 3, 11, 9, 7, 3, 12}},
  };
  const TnIntHash table;
  for (const auto& c : cases) {
    const uint32_t h = TnIntHash::hash(c.key);
    EXPECT_EQ(h, c.hash) << c.key;
    std::vector<int> probes;
    for (int i = 0; i < table.capacity() / 2; ++i) probes.push_back(table.probeSlot(h, i));
    EXPECT_EQ(probes, c.probes) << c.key;
  }
}

// The hash is taken in blocks for speed; it must agree with the plain sum at every length,
// across block boundaries, and with bytes above 0x7F taken as negative.
TEST(TnHashKey, HashAgreesWithThePlainSumAtEveryLength) {
  std::string bytes;
  for (int length = 0; length <= 100; ++length) {
    uint32_t expected = 0;
    uint32_t power = 1;
    for (char c : bytes) {
      expected += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))) * power;
      power *= 7;
    }
    const TnString key(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(TnIntHash::hash(key), expected) << "length " << length;
    bytes += static_cast<char>(length * 37 + 100);
  }
}

// Finding by NUL-terminated text gives what finding by string gives, the empty key included.
TEST(TnHashKey, FindByTextMatchesFindByString) {
  TnStringHash table;
  for (const char* key : {"", "name", "name1", "a much longer key than one block of the hash"}) {
    table.insertCopy(new TnString(key), key);
  }
  for (const char* key :
       {"", "name", "name1", "name2", "a much longer key than one block of the hash"}) {
    EXPECT_EQ(table.find(key), table.find(TnString(key))) << key;
  }
  EXPECT_EQ(table.find(static_cast<const char*>(nullptr)), table.find(TnString()));
  EXPECT_EQ(TnStringHash().find("name"), nullptr);
}

TEST_F(TnHashTest, NewTableIsEmptyAndPacksTheCountOnly) {
  TnStringHash strings;
  TnIntHash ints;
  EXPECT_EQ(strings.count(), 0);
  EXPECT_EQ(strings.capacity(), 17);
  EXPECT_EQ(strings.find(""), nullptr);
  EXPECT_EQ(ints.find("x"), 0);
  EXPECT_EQ(packedFields(strings), hex("00 01 00 01 00 00 00 00"));
  EXPECT_EQ(packedFields(ints), hex("00 01 00 01 00 00 00 00"));
}

TEST_F(TnHashTest, BinaryFormIsByteExact) {
  TnStringHash strings;
  strings.insertCopy(new TnString("v"), "k");
  const auto stringBytes =
      hex("00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 01 6b  00 1e 00 03 00 00 00 01 76");
  EXPECT_EQ(packedFields(strings), stringBytes);

  TnIntHash ints;
  ints.insertCopy(-2, "k");
  EXPECT_EQ(packedFields(ints),
            hex("00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 01 6b  00 1e 00 01 ff ff ff fe"));

  // A live entry without a value is left out, though the count still names it.
  strings.insertCopy(nullptr, "gone");
  EXPECT_EQ(packedFields(strings), hex("00 01 00 01 00 00 00 02  00 0a 00 03 00 00 00 01 6b  00 1e "
                                       "00 03 00 00 00 01 76"));
}

TEST_F(TnHashTest, KeysTakeTheirSlotsAndGrowthDrawsFromTheSource) {
  TnIntHash fresh;
  fresh.insertCopy(1, "abc");
  EXPECT_EQ(fresh.slotOf("abc"), 7);

  // Occupying every probe of "abc" makes its insertion grow the table to 69 + r.
  struct Case {
    int draw;
    int capacity;
  } cases[] = {{0, 69}, {42, 111}, {99, 168}, {142, 111}, {-1, 168}};
  for (const auto& c : cases) {
    fixedDraw = c.draw;
    TnIntHash table;
    int value = 1;
    for (int slot : {7, 11, 15, 6, 5, 3, 16, 8}) {
      table.insertCopy(value, keyAtHome(slot).c_str());
      ASSERT_EQ(table.slotOf(keyAtHome(slot).c_str()), slot);
      ++value;
    }
    EXPECT_EQ(table.capacity(), 17);
    table.insertCopy(value, "abc");
    EXPECT_EQ(table.capacity(), c.capacity) << c.draw;
    EXPECT_EQ(table.count(), 9);
    EXPECT_EQ(table.find("abc"), 9);
    EXPECT_EQ(table.find(keyAtHome(8).c_str()), 8);
  }
}

// The table keeps its own copies of keys: every byte (a NUL inside included) and the secure
// flag, so a secret key is wiped when the table lets it go, in the table and in its copies.
TEST_F(TnHashTest, KeyCopiesKeepBytesAndSecureFlag) {
  TnString secret("pass\0word", 9);
  secret.setSecure(true);
  TnIntHash table;
  table.insertCopy(1, secret);
  table.insertCopy(2, "");
  TnIntHash copy(table);
  for (const TnIntHash* t : {&table, &copy}) {
    TnStringList keys;
    t->borrowKeys(keys);
    EXPECT_EQ(keys.count(), 2);
    for (int i = 0; i < keys.count(); ++i) {
      const TnString& key = *keys.at(i);
      EXPECT_EQ(key.isSecure(), key.length() > 0);
      if (key.length() > 0) {
        EXPECT_EQ(std::string(key.cStr(), 9), std::string("pass\0word", 9));
      }
    }
    keys.releaseAll();
    EXPECT_EQ(t->find(secret), 1);
  }
}

TEST_F(TnHashTest, InsertOfAnEqualKeyReplaces) {
  TnStringHash table;
  EXPECT_TRUE(table.insertCopy(new TnString("1"), "a"));
  EXPECT_TRUE(table.insert(new TnString("2"), new TnString("a")));
  EXPECT_EQ(table.count(), 1);
  EXPECT_EQ(valueOf(table, "a"), "2");
  auto* value = new TnString("x");
  EXPECT_FALSE(table.insert(value, nullptr));
  delete value;
}

// Two keys of one hash share a probe sequence: the second sits behind the first.
TEST_F(TnHashTest, TakeLeavesARemovedSlotThatSearchesPassOver) {
  const auto pair = keysWithHashOf("abc", 2);
  const char* first = pair[0].c_str();
  const char* second = pair[1].c_str();
  TnStringHash table;
  table.insertCopy(new TnString("1"), first);
  table.insertCopy(new TnString("2"), second);
  const int firstSlot = table.slotOf(first);

  TnString* taken = table.take(first);
  ASSERT_NE(taken, nullptr);
  EXPECT_STREQ(taken->cStr(), "1");
  delete taken;
  EXPECT_EQ(table.take(first), nullptr);
  EXPECT_EQ(table.count(), 1);
  EXPECT_EQ(valueOf(table, second), "2");

  // The later key is replaced where it stands, not stored again in the removed slot.
  table.insertCopy(new TnString("3"), second);
  EXPECT_EQ(table.count(), 1);
  EXPECT_EQ(keysOf(table), std::vector<std::string>{second});
  delete table.take(second);
  EXPECT_EQ(valueOf(table, second), "<none>");
  EXPECT_EQ(table.count(), 0);

  table.insertCopy(new TnString("4"), first);
  EXPECT_EQ(table.slotOf(first), firstSlot);
}

TEST_F(TnHashTest, ListsGiveLiveEntriesInSlotOrder) {
  TnStringHash table;
  for (const char* key : {"abc", "a", "", "zz"}) table.insertCopy(new TnString(key), key);
  delete table.take("a");
  // Slots: "" 0, "abc" 7, "zz" 11 (its first probe is taken by "abc").
  EXPECT_EQ(keysOf(table), (std::vector<std::string>{"", "abc", "zz"}));

  TnStringList borrowed;
  table.borrowKeys(borrowed);
  ASSERT_EQ(borrowed.count(), 3);
  EXPECT_STREQ(borrowed.at(2)->cStr(), "zz");
  borrowed.releaseAll();

  // Values lent by collect stay with whoever empties the table with releaseAll.
  TnBaseList<TnString> values;
  table.collect(values);
  ASSERT_EQ(values.count(), 3);
  EXPECT_EQ(values.at(1), table.find("abc"));
  table.releaseAll();
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(table.capacity(), 17);
  EXPECT_STREQ(values.at(2)->cStr(), "zz");
}

// Keys of one hash made from two-byte pieces of equal weight (x + 7y = 810: "uc", "nd", "ge",
// ...): every key of `pieces` such pieces has the same hash.
std::vector<std::string> collidingKeys(size_t wanted, int pieces) {
  std::vector<std::string> units;
  for (int y = 98; y <= 111; ++y) units.push_back({char(810 - 7 * y), char(y)});
  std::vector<std::string> keys;
  for (size_t n = 0; keys.size() < wanted; ++n) {
    std::string key;
    for (int p = 0, rest = static_cast<int>(n); p < pieces; ++p, rest /= 14)
      key += units[rest % 14];
    keys.push_back(key);
  }
  return keys;
}

// The probes of one hash reach at most 32 slots, so growth alone cannot place 40 such keys: the
// table moves to the strong layout and keeps them all, with removals and ordinary keys between.
TEST_F(TnHashTest, KeysOfOneHashBeyondTheProbesStayFindable) {
  const auto keys = keysWithHashOf("mmm", 40);
  ASSERT_EQ(keys.size(), 40u);
  TnIntHash table;
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(table.insertCopy(i + 1, keys[i].c_str()));
  EXPECT_EQ(table.count(), 40);
  EXPECT_TRUE(table.isStrong());
  EXPECT_LE(table.capacity(), 64 * 41);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(table.find(keys[i].c_str()), i + 1) << keys[i];

  for (int i = 0; i < 40; i += 3) EXPECT_EQ(table.take(keys[i].c_str()), i + 1);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(table.find(keys[i].c_str()), i % 3 == 0 ? 0 : i + 1);
  for (int i = 0; i < 40; i += 3) table.insertCopy(100 + i, keys[i].c_str());
  EXPECT_EQ(table.count(), 40);

  // Ordinary keys make the table grow with the crowded keys in it.
  for (int i = 0; i < 300; ++i) table.insertCopy(-i - 1, ("n" + std::to_string(i)).c_str());
  EXPECT_EQ(table.count(), 340);
  TnIntHash copy(table);
  TnIntHash read;
  const TnBytes tableBytes = table.toBinary();
  ASSERT_EQ(read.fromBinary(tableBytes.data(), tableBytes.length()), kReadOk);
  for (const TnIntHash* t : {&table, &copy, &read}) {
    EXPECT_EQ(t->count(), 340);
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(t->find(keys[i].c_str()), i % 3 == 0 ? 100 + i : i + 1) << keys[i];
    }
    for (int i = 0; i < 300; ++i) EXPECT_EQ(t->find(("n" + std::to_string(i)).c_str()), -i - 1);
  }
}

// Once 32 keys shared a hash, the table used to stop growing and drop keys when full: 2,000
// colliding keys kept only a third of them.
TEST_F(TnHashTest, TwoThousandCollidingKeysAreAllKeptAndFound) {
  const auto keys = collidingKeys(2000, 3);
  ASSERT_EQ(TnIntHash::hash(keys.front().c_str()), TnIntHash::hash(keys.back().c_str()));
  TnIntHash table;
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(table.insertCopy(i + 1, keys[i].c_str())) << i;
  EXPECT_EQ(table.count(), 2000);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(table.find(keys[i].c_str()), i + 1) << keys[i];
  EXPECT_EQ(keysOf(table).size(), 2000u);

  // Read from a peer's bytes, the same keys make the same table.
  TnIntHash read;
  const TnBytes tableBytes = table.toBinary();
  ASSERT_EQ(read.fromBinary(tableBytes.data(), tableBytes.length()), kReadOk);
  EXPECT_EQ(read.count(), 2000);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(read.find(keys[i].c_str()), i + 1) << keys[i];
}

// A table holds no slots until its first entry, and a cleared strong table stays usable.
TEST_F(TnHashTest, EmptyTablesHoldNoSlotsAndStrongTablesClearAndRefill) {
  TnStringHash empty;
  EXPECT_EQ(empty.capacity(), 17);
  EXPECT_EQ(keysOf(empty).size(), 0u);
  TnStringHash copy(empty);
  EXPECT_TRUE(copy.insertCopy(new TnString("v"), "k"));
  EXPECT_EQ(valueOf(copy, "k"), "v");

  TnIntHash table;
  for (int i = 0; i < 5000; ++i)
    table.insertCopy(i, ("frame_" + std::to_string(i) + ".exr").c_str());
  EXPECT_TRUE(table.isStrong());
  table.clear();
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(table.find("frame_7.exr"), 0);
  table.insertCopy(7, "frame_7.exr");
  EXPECT_EQ(table.find("frame_7.exr"), 7);
}

// A large table makes its key copies side by side in blocks; each still goes on its own, when it
// is taken out, when the table that made it has moved its slots away and gone, or when the table
// holding it is cleared; and it keeps its bytes and secure flag.
TEST_F(TnHashTest, KeysOfALargeTableLeaveOneByOneWhereverItsSlotsGo) {
  auto key = [](int i) { return "job_" + std::to_string(i) + ":render_frames"; };
  auto* maker = new TnStringHash();
  for (int i = 0; i < 3000; ++i) {
    TnString copied(key(i).c_str());
    copied.setSecure(i == 2999);
    ASSERT_TRUE(maker->insertCopy(new TnString(std::to_string(i).c_str()), copied));
  }
  for (int i = 0; i < 3000; i += 2) delete maker->take(key(i).c_str());
  TnStringHash moved(std::move(*maker));
  maker->insertCopy(new TnString("again"), "again");
  delete maker;

  EXPECT_EQ(moved.count(), 1500);
  for (int i = 1; i < 3000; i += 2) ASSERT_EQ(valueOf(moved, key(i).c_str()), std::to_string(i));
  TnStringList borrowed;
  moved.borrowKeys(borrowed);
  int secure = 0;
  for (int i = 0; i < borrowed.count(); ++i) secure += borrowed.at(i)->isSecure() ? 1 : 0;
  EXPECT_EQ(secure, 1);
  borrowed.releaseAll();

  const TnStringHash copy(moved);
  moved.clear();
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(valueOf(copy, key(2999).c_str()), "2999");
  EXPECT_EQ(copy.count(), 1500);
}

// Where entries go, written out the long way: the hash, the probes, one `put` and growth that
// re-puts the live entries in slot order. The table must agree with it slot for slot, since the
// order of the slots is the order of both forms.
class SlotModel {
 public:
  void insert(const std::string& key, int value) {
    while (!put(key, value)) grow();
  }

  void take(const std::string& key) {
    Slot* slot = search(key);
    if (slot != nullptr) slot->state = kRemoved;
  }

  int find(const std::string& key) {
    const Slot* slot = search(key);
    return slot != nullptr ? slot->value : 0;
  }

  uint32_t capacity() const { return capacity_; }

  std::vector<std::string> liveKeys() const {
    std::vector<std::string> live;
    for (const Slot& slot : slots_) {
      if (slot.state == kLive) live.push_back(slot.key);
    }
    return live;
  }

  // The growth draws the table is given: a fixed walk through 0..99.
  static int draw(int n) { return (n * 37 + 11) % 100; }

 private:
  enum State { kEmpty, kRemoved, kLive };
  struct Slot {
    State state = kEmpty;
    std::string key;
    int value = 0;
  };

  uint32_t probe(const std::string& key, uint32_t i) const {
    uint32_t h = 0;
    uint32_t power = 1;
    for (char c : key) {
      h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))) * power;
      power *= 7;
    }
    return (h + (i == 0 ? 0u : 2u << (i % 32))) % capacity_;
  }

  Slot* search(const std::string& key) {
    for (uint32_t i = 0; i < capacity_ / 2; ++i) {
      Slot& slot = slots_[probe(key, i)];
      if (slot.state == kEmpty) return nullptr;
      if (slot.state == kLive && slot.key == key) return &slot;
    }
    return nullptr;
  }

  // An equal live key is replaced where it stands; otherwise the first free probe takes it.
  bool put(const std::string& key, int value) {
    Slot* target = search(key);
    for (uint32_t i = 0; target == nullptr && i < capacity_ / 2; ++i) {
      Slot& slot = slots_[probe(key, i)];
      if (slot.state != kLive) target = &slot;
    }
    if (target == nullptr) return false;
    *target = {kLive, key, value};
    return true;
  }

  void grow() {
    const std::vector<Slot> old = slots_;
    bool placed = false;
    while (!placed) {
      capacity_ = capacity_ * 4 + 1 + static_cast<uint32_t>(draw(draws_++));
      slots_.assign(capacity_, Slot{});
      placed = true;
      for (const Slot& slot : old) {
        if (slot.state == kLive && !put(slot.key, slot.value)) placed = false;
      }
    }
  }

  uint32_t capacity_ = 17;
  std::vector<Slot> slots_ = std::vector<Slot>(17);
  int draws_ = 0;
};

int modelDraws = 0;
int drawLikeTheModel() { return SlotModel::draw(modelDraws++); }

// Hundreds of work names through several growths, removals and re-insertions, some of which
// land in removed slots, as long as the table keeps the weighted layout.
TEST_F(TnHashTest, SlotsFollowTheModelThroughGrowthAndRemoval) {
  modelDraws = 0;
  setHashGrowthRandom(drawLikeTheModel);
  TnIntHash table;
  SlotModel model;
  constexpr int kNames = 800;
  auto name = [](int i) { return std::to_string(240000 + i / 50) + ":sh" + std::to_string(i); };
  auto insertBoth = [&](int i, int value) {
    table.insertCopy(value, name(i).c_str());
    model.insert(name(i), value);
  };
  for (int i = 0; i < kNames; ++i) insertBoth(i, i + 1);
  for (int i = 0; i < kNames; i += 5) {
    table.take(name(i).c_str());
    model.take(name(i));
  }
  for (int i = 0; i < 2 * kNames; i += 3) insertBoth(i, -i);

  ASSERT_FALSE(table.isStrong());
  EXPECT_GT(table.capacity(), 1000);
  EXPECT_EQ(static_cast<uint32_t>(table.capacity()), model.capacity());
  const std::vector<std::string> expected = model.liveKeys();
  EXPECT_EQ(table.count(), static_cast<int>(expected.size()));
  EXPECT_EQ(keysOf(table), expected);
  for (const std::string& key : expected)
    EXPECT_EQ(table.find(key.c_str()), model.find(key)) << key;
}

TEST_F(TnHashTest, CopiesAreDeepAndKeepEverySlot) {
  const auto chain = keysWithHashOf("xyz", 3);
  TnStringHash source;
  for (const auto& key : chain) source.insertCopy(new TnString(key.c_str()), key.c_str());
  source.insertCopy(new TnString("other"), "other");
  delete source.take(chain[0].c_str());

  TnStringHash copy;
  copy.insertCopy(new TnString("old"), "old");
  ASSERT_TRUE(copy.copyFrom(source));
  EXPECT_EQ(copy.capacity(), source.capacity());
  EXPECT_EQ(copy.count(), 3);
  EXPECT_EQ(valueOf(copy, "old"), "<none>");
  for (const auto& key : chain) {
    EXPECT_EQ(copy.slotOf(key.c_str()), source.slotOf(key.c_str()));
    EXPECT_EQ(valueOf(copy, key.c_str()), valueOf(source, key.c_str()));
  }
  source.find("other")->assign("changed");
  EXPECT_EQ(valueOf(copy, "other"), "other");

  TnStringHash assigned;
  assigned = copy;
  EXPECT_EQ(keysOf(assigned), keysOf(copy));
  EXPECT_TRUE(assigned.copyFrom(assigned));
  EXPECT_EQ(assigned.count(), 3);
}

// Removed slots stay removed when a table moves.
TEST_F(TnHashTest, MovesKeepRemovedSlotsRemoved) {
  const auto chain = keysWithHashOf("xyz", 2);
  TnStringHash moved;
  {
    TnStringHash source;
    for (const auto& key : chain) source.insertCopy(new TnString(key.c_str()), key.c_str());
    delete source.take(chain[0].c_str());
    moved = std::move(source);
    source.insertCopy(new TnString("again"), "again");
    EXPECT_EQ(valueOf(source, "again"), "again");
  }
  EXPECT_EQ(valueOf(moved, chain[1].c_str()), chain[1]);
  moved.insertCopy(new TnString("new"), chain[0].c_str());
  EXPECT_EQ(moved.count(), 2);
  EXPECT_EQ(keysOf(moved), (std::vector<std::string>{chain[0], chain[1]}));

  TnStringHash constructed(std::move(moved));
  EXPECT_EQ(constructed.count(), 2);
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(moved.capacity(), 17);
}

TEST_F(TnHashTest, IntegerTableKeepsPlainValues) {
  TnIntHash table;
  table.insertCopy(0, "zero");
  table.insertCopy(7, "seven");
  EXPECT_EQ(table.find("zero"), 0);
  EXPECT_EQ(table.find("absent"), 0);
  EXPECT_EQ(table.take("seven"), 7);
  EXPECT_EQ(table.take("seven"), 0);
  table.clear();
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(table.find("zero"), 0);
}

// Each case: the fields after the version word, and the entries read from them.
TEST_F(TnHashTest, BinaryReaderTakesFieldsInPairsByPosition) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  const std::string pairA = " 00 0a 00 03 00 00 00 01 61 00 1e 00 03 00 00 00 01 31";
  const std::string pairB = " 00 0a 00 03 00 00 00 01 62 00 1e 00 03 00 00 00 01 32";
  const std::string pairC = " 00 0a 00 03 00 00 00 01 63 00 1e 00 03 00 00 00 01 33";
  struct Case {
    const char* what;
    std::string fields;
    Entries entries;
  } cases[] = {
      {"count 0 ends the table", "00 01 00 01 00 00 00 00" + pairA, {}},
      {"a count of 1 reads every pair",
       "00 01 00 01 00 00 00 01" + pairA + pairB + pairC,
       {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"a huge count reads only the pairs present",
       "00 01 00 01 77 35 94 00" + pairA,
       {{"a", "1"}}},
      {"a key without a value keeps the default",
       "00 01 00 01 00 00 00 01 00 0a 00 03 00 00 00 01 6b",
       {{"k", ""}}},
      {"a later equal key replaces",
       "00 01 00 01 00 00 00 02" + pairA + " 00 0a 00 03 00 00 00 01 61 00 1e 00 03 00 00 00 01 39",
       {{"a", "9"}}},
      {"a key of another tag leaves it empty",
       "00 01 00 01 00 00 00 01 00 0b 00 03 00 00 00 01 61 00 1e 00 03 00 00 00 01 31",
       {{"", "1"}}},
      {"a value of another kind is skipped and stays default",
       "00 01 00 01 00 00 00 01 00 0a 00 03 00 00 00 01 61 00 1e 00 01 00 00 00 05" + pairB,
       {{"a", ""}, {"b", "2"}}},
      {"no count field reads nothing", pairA.substr(1), {}},
  };
  for (const auto& c : cases) {
    TnStringHash table;
    ASSERT_EQ(readFields(table, c.fields), kReadOk) << c.what;
    EXPECT_EQ(table.count(), static_cast<int>(c.entries.size())) << c.what;
    for (const auto& [key, value] : c.entries) {
      EXPECT_EQ(valueOf(table, key.c_str()), value) << c.what;
    }
  }

  TnIntHash ints;
  ASSERT_EQ(readFields(ints, "00 01 00 01 00 00 00 01 00 0a 00 03 00 00 00 01 6b"), kReadOk);
  EXPECT_EQ(ints.count(), 1);
  EXPECT_GE(ints.slotOf("k"), 0);

  // Reading adds to what the table holds.
  TnStringHash held;
  held.insertCopy(new TnString("0"), "z");
  ASSERT_EQ(readFields(held, "00 01 00 01 00 00 00 01" + pairA), kReadOk);
  EXPECT_EQ(held.count(), 2);
}

TEST_F(TnHashTest, RecordTableNestsItsValues) {
  TnLabelHash table;
  auto* label = new TnLabel();
  label->text = "t";
  table.insertCopy(label, "k");
  EXPECT_EQ(packedFields(table),
            hex("00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 01 6b"
                "  00 1e 00 04 00 00 03 de 00 00 00 09  00 01 00 03 00 00 00 01 74"));
  const TnBytes tableBytes = table.toBinary();
  TnLabelHash read;
  ASSERT_EQ(read.fromBinary(tableBytes.data(), tableBytes.length()), kReadOk);
  ASSERT_NE(read.find("k"), nullptr);
  EXPECT_STREQ(read.find("k")->text.cStr(), "t");

  TnLabelHash copy(table);
  label->text = "changed";
  EXPECT_STREQ(copy.find("k")->text.cStr(), "t");
}

TEST_F(TnHashTest, TextFormWritesKeyAndElementPerEntry) {
  TnStringHash strings;
  strings.insertCopy(new TnString("v"), "k");
  const TnBytes stringsText = strings.toText();
  EXPECT_STREQ(stringsText.data(),
               "<version>1</version>\n"
               "<object type = 'string_hash'>\n"
               "\t<key>k</key>\n"
               "\t<element>v</element>\n"
               "</object>");

  TnLabelHash labels;
  auto* label = new TnLabel();
  label->text = "t";
  labels.insertCopy(label, "k");
  const TnBytes labelsText = labels.toText();
  EXPECT_STREQ(labelsText.data(),
               "<version>1</version>\n"
               "<object type = 'label_hash'>\n"
               "\t<key>k</key>\n"
               "\t<element>\n"
               "\t\t<object type = 'label'>\n"
               "\t\t\t<text>t</text>\n"
               "\t\t</object>\n"
               "\t</element>\n"
               "</object>");
}

// Reads a record from its text as a record file holds it, inside a common parent element.
int readText(TnPack& record, const TnPack& written) {
  const TnBytes writtenText = written.toText();
  const std::string text = std::string("<pack>\n") + writtenText.data() + "\n</pack>";
  return record.fromText(text.c_str(), static_cast<int64_t>(text.size()));
}

TEST_F(TnHashTest, TextFormReadsBack) {
  TnStringHash strings;
  TnIntHash ints;
  TnLabelHash labels;
  for (const char* key : {"a", "b", "c<&"}) {
    strings.insertCopy(new TnString(key), key);
    ints.insertCopy(static_cast<int32_t>(key[0]), key);
    auto* label = new TnLabel();
    label->text = key;
    labels.insertCopy(label, key);
  }
  TnStringHash stringsBack;
  TnIntHash intsBack;
  TnLabelHash labelsBack;
  ASSERT_EQ(readText(stringsBack, strings), kReadOk);
  ASSERT_EQ(readText(intsBack, ints), kReadOk);
  ASSERT_EQ(readText(labelsBack, labels), kReadOk);
  for (const char* key : {"a", "b", "c<&"}) {
    EXPECT_EQ(valueOf(stringsBack, key), key);
    EXPECT_EQ(intsBack.find(key), key[0]);
    ASSERT_NE(labelsBack.find(key), nullptr) << key;
    EXPECT_STREQ(labelsBack.find(key)->text.cStr(), key);
  }
  EXPECT_EQ(stringsBack.count(), 3);

  // Elements pair with keys by number: a missing element shifts the later ones, and the last
  // key keeps a default value.
  const std::string text =
      "<pack><version>1</version>\n<object type = 'string_hash'>\n"
      "<key>x</key><element>1</element><key>y</key><key>z</key><element>3</element>\n"
      "</object></pack>";
  TnStringHash partial;
  ASSERT_EQ(partial.fromText(text.c_str(), static_cast<int64_t>(text.size())), kReadOk);
  EXPECT_EQ(partial.count(), 3);
  EXPECT_EQ(valueOf(partial, "x"), "1");
  EXPECT_EQ(valueOf(partial, "y"), "3");
  EXPECT_EQ(valueOf(partial, "z"), "");
}

TEST(TnHashIdentity, CodesAndNames) {
  TnString name;
  EXPECT_EQ(TnStringHash().typeCode(), 56);
  EXPECT_STREQ(TnStringHash().typeName(name).cStr(), "string_hash");
  EXPECT_EQ(TnIntHash().typeCode(), 176);
  EXPECT_STREQ(TnIntHash().typeName(name).cStr(), "int_hash");
}

uint64_t rotateLeft(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// SipHash-1-3 as its description gives it, a byte at a time.
uint64_t siphash13(uint64_t k0, uint64_t k1, const std::string& message) {
  uint64_t v0 = k0 ^ 0x736f6d6570736575ull;
  uint64_t v1 = k1 ^ 0x646f72616e646f6dull;
  uint64_t v2 = k0 ^ 0x6c7967656e657261ull;
  uint64_t v3 = k1 ^ 0x7465646279746573ull;
  const auto round = [&] {
    v0 += v1, v1 = rotateLeft(v1, 13), v1 ^= v0, v0 = rotateLeft(v0, 32);
    v2 += v3, v3 = rotateLeft(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotateLeft(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotateLeft(v1, 17), v1 ^= v2, v2 = rotateLeft(v2, 32);
  };
  const auto absorb = [&](uint64_t word) {
    v3 ^= word;
    round();
    v0 ^= word;
  };
  uint64_t word = 0;
  for (size_t i = 0; i < message.size(); ++i) {
    word |= uint64_t{static_cast<unsigned char>(message[i])} << (8 * (i % 8));
    if (i % 8 == 7) absorb(std::exchange(word, 0));
  }
  absorb(word | (uint64_t{message.size()} << 56));
  v2 ^= 0xff;
  round();
  round();
  round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// The strong layout's hash reads whole words, the last bytes too where a word ends with them.
TEST(TnKeyedHash, IsSipHash13OfEveryLength) {
  setKeyedHashKey(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
  std::string message;
  for (int length = 0; length <= 40; ++length) {
    EXPECT_EQ(keyedHash(message.data(), length),
              siphash13(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull, message))
        << length;
    message += static_cast<char>(0xf0 - 7 * length);
  }
}

}  // namespace

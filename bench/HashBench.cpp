// The string-keyed tables: inserting and finding 10000 work names, against
// std::unordered_map with std::string keys on the same keys and values; and growth from a
// thousand to a million keys, ordinary and crafted to collide.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/TnIntHash.h"
#include "core/TnStringHash.h"

namespace {

constexpr int kKeyCount = 10000;

// Work names as the job-side runtime keys them: job id, a colon and the work's name.
struct Keys {
  std::vector<TnString> ours;
  std::vector<std::string> plain;
  std::vector<TnString> ourValues;
  std::vector<std::string> plainValues;

  Keys() {
    for (int i = 0; i < kKeyCount; ++i) {
      std::string key = std::to_string(240000 + i / 50) + ":sq" + std::to_string(10 + i / 400) +
                        "_sh" + std::to_string(10 * (i % 40)) + "_frames_" +
                        std::to_string(1001 + 10 * (i % 50));
      std::string value = "/mnt/renders/northern_lights/logs/" + key + ".log";
      ours.emplace_back(key.c_str());
      plain.push_back(std::move(key));
      ourValues.emplace_back(value.c_str());
      plainValues.push_back(std::move(value));
    }
  }
};

const Keys& keys() {
  static const Keys made;
  return made;
}

void fill(TnStringHash& table) {
  const Keys& k = keys();
  for (int i = 0; i < kKeyCount; ++i) table.insertCopy(new TnString(k.ourValues[i]), k.ours[i]);
}

void fill(TnIntHash& table) {
  const Keys& k = keys();
  for (int i = 0; i < kKeyCount; ++i) table.insertCopy(i + 1, k.ours[i]);
}

template <class Map>
void fill(Map& map) {
  const Keys& k = keys();
  for (int i = 0; i < kKeyCount; ++i) {
    if constexpr (std::is_same_v<typename Map::mapped_type, int>) {
      map.emplace(k.plain[i], i + 1);
    } else {
      map.emplace(k.plain[i], k.plainValues[i]);
    }
  }
}

int entries(const TnStringHash& table) { return table.count(); }
int entries(const TnIntHash& table) { return table.count(); }
template <class Map>
int entries(const Map& map) {
  return static_cast<int>(map.size());
}

template <class Table>
void insertKeys(benchmark::State& state) {
  for (auto _ : state) {
    Table table;
    fill(table);
    benchmark::DoNotOptimize(entries(table));
  }
}

template <class Table>
void findOurs(benchmark::State& state) {
  Table table;
  fill(table);
  const Keys& k = keys();
  for (auto _ : state) {
    for (const TnString& key : k.ours) benchmark::DoNotOptimize(table.find(key));
  }
}

template <class Map>
void findStd(benchmark::State& state) {
  Map map;
  fill(map);
  const Keys& k = keys();
  for (auto _ : state) {
    for (const std::string& key : k.plain) benchmark::DoNotOptimize(map.find(key));
  }
}

using StringMap = std::unordered_map<std::string, std::string>;
using IntMap = std::unordered_map<std::string, int>;

void registerPair(const std::string& label, void (*ours)(benchmark::State&),
                  void (*theirs)(benchmark::State&)) {
  benchmark::RegisterBenchmark((label + "/tn").c_str(), ours)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((label + "/std").c_str(), theirs)->Unit(benchmark::kMicrosecond);
}

const bool registered = [] {
  registerPair("string table: insert 10000", insertKeys<TnStringHash>, insertKeys<StringMap>);
  registerPair("string table: find 10000", findOurs<TnStringHash>, findStd<StringMap>);
  registerPair("int table: insert 10000", insertKeys<TnIntHash>, insertKeys<IntMap>);
  registerPair("int table: find 10000", findOurs<TnIntHash>, findStd<IntMap>);
  return true;
}();

}  // namespace

// Growth with many keys: frame names ("frame_N.exr", whose weighted byte sums repeat: a million
// of them have about 206,000 distinct hashes), inserted into a new table and found again, per
// key, against std::unordered_map; and keys crafted to share one hash against as many frame
// names in our own table.
namespace {

std::vector<TnString> frameKeys(int count) {
  std::vector<TnString> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    keys.emplace_back(("frame_" + std::to_string(i) + ".exr").c_str());
  return keys;
}

// Five pieces of two bytes whose weighted sums are all 810 ("uc", "nd", "ge", ...): every key
// has the same hash under the weighted byte sum.
std::vector<TnString> craftedKeys(int count) {
  std::vector<std::string> units;
  for (int y = 98; y <= 111; ++y) units.push_back({char(810 - 7 * y), char(y)});
  std::vector<TnString> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    std::string key;
    for (int p = 0, rest = n; p < 5; ++p, rest /= 14) key += units[static_cast<size_t>(rest % 14)];
    keys.emplace_back(key.c_str());
  }
  return keys;
}

std::vector<std::string> plainCopies(const std::vector<TnString>& keys) {
  std::vector<std::string> plain;
  plain.reserve(keys.size());
  for (const TnString& key : keys)
    plain.emplace_back(key.cStr(), static_cast<size_t>(key.length()));
  return plain;
}

void countKeys(benchmark::State& state, size_t keys) {
  state.counters["keys"] = static_cast<double>(keys);
}

void insertAll(TnIntHash& table, const std::vector<TnString>& keys) {
  int value = 0;
  for (const TnString& key : keys) table.insertCopy(++value, key);
}

void insertManyOurs(benchmark::State& state, const std::vector<TnString>& keys) {
  for (auto _ : state) {
    TnIntHash table;
    insertAll(table, keys);
    benchmark::DoNotOptimize(table.count());
  }
  countKeys(state, keys.size());
}

void insertManyStd(benchmark::State& state, const std::vector<std::string>& keys) {
  for (auto _ : state) {
    IntMap map;
    int value = 0;
    for (const std::string& key : keys) map.emplace(key, ++value);
    benchmark::DoNotOptimize(map.size());
  }
  countKeys(state, keys.size());
}

void findManyOurs(benchmark::State& state, const std::vector<TnString>& keys) {
  TnIntHash table;
  insertAll(table, keys);
  for (auto _ : state) {
    for (const TnString& key : keys) benchmark::DoNotOptimize(table.find(key));
  }
  countKeys(state, keys.size());
}

void findManyStd(benchmark::State& state, const std::vector<std::string>& keys) {
  IntMap map;
  int value = 0;
  for (const std::string& key : keys) map.emplace(key, ++value);
  for (auto _ : state) {
    for (const std::string& key : keys) benchmark::DoNotOptimize(map.find(key));
  }
  countKeys(state, keys.size());
}

// The keys of a case, made when the case first runs (in its own process) rather than when the
// cases are registered, so that no case's process carries the keys of the others.
template <class K>
class KeysOnFirstUse {
 public:
  explicit KeysOnFirstUse(std::function<K()> make) : make_(std::move(make)) {}
  const K& get() {
    if (!made_) made_.emplace(make_());
    return *made_;
  }

 private:
  std::function<K()> make_;
  std::optional<K> made_;
};

using TnKeys = std::vector<TnString>;
using PlainKeys = std::vector<std::string>;

template <class K>
void registerCase(const std::string& name, void (*run)(benchmark::State&, const K&),
                  std::shared_ptr<KeysOnFirstUse<K>> keys) {
  benchmark::RegisterBenchmark(name.c_str(), [run, keys](benchmark::State& state) {
    run(state, keys->get());
  })->Unit(benchmark::kMillisecond);
}

template <class K>
std::shared_ptr<KeysOnFirstUse<K>> keysMadeBy(std::function<K()> make) {
  return std::make_shared<KeysOnFirstUse<K>>(std::move(make));
}

TnKeys mixedKeys() {
  TnKeys keys = frameKeys(100000);
  for (const TnString& key : craftedKeys(2000)) keys.push_back(key);
  return keys;
}

const bool registeredGrowth = [] {
  for (int count : {1000, 100000, 1000000}) {
    auto ours = keysMadeBy<TnKeys>([count] { return frameKeys(count); });
    auto plain = keysMadeBy<PlainKeys>([count] { return plainCopies(frameKeys(count)); });
    const std::string label = std::to_string(count) + " frame keys";
    registerCase("table per key: insert " + label + "/tn", insertManyOurs, ours);
    registerCase("table per key: insert " + label + "/std", insertManyStd, plain);
    registerCase("table per key: find " + label + "/tn", findManyOurs, ours);
    registerCase("table per key: find " + label + "/std", findManyStd, plain);
  }
  auto crafted = keysMadeBy<TnKeys>([] { return craftedKeys(100000); });
  auto frames = keysMadeBy<TnKeys>([] { return frameKeys(100000); });
  registerCase("table per key: insert 100000 colliding keys/tn", insertManyOurs, crafted);
  registerCase("table per key: insert 100000 colliding keys/frames", insertManyOurs, frames);
  registerCase("table per key: find 100000 colliding keys/tn", findManyOurs, crafted);
  registerCase("table per key: find 100000 colliding keys/frames", findManyOurs, frames);
  // The attack of the report: 100,000 ordinary keys and then 2,000 colliding ones.
  registerCase("table per key: insert 100000 + 2000 colliding keys/tn", insertManyOurs,
               keysMadeBy<TnKeys>(mixedKeys));
  registerCase("table per key: insert 100000 + 2000 colliding keys/frames", insertManyOurs,
               keysMadeBy<TnKeys>([] { return frameKeys(102000); }));
  return true;
}();

}  // namespace

// The string-keyed tables: inserting and finding 10000 work names, against
// std::unordered_map with std::string keys on the same keys and values.
#include <benchmark/benchmark.h>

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

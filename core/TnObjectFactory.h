// The object factory: builds an empty record of the class that a type code names on the wire.
// Each layer of records lists the types the factory builds in one header, one line per type
// (core/TnCoreTypes.h, config/TnConfigTypes.h, ...). The factory's table is filled from every
// layer's list on its first use, once and safely from any thread, so that it holds every type
// however a program links the library.
#pragma once

#include <array>
#include <cstddef>

#include "core/TnPack.h"

using TnMaker = TnPack* (*)();

// Type codes the factory builds lie from 1 up to below this bound.
inline constexpr int kMaxTypeCode = 256;

bool isRegisteredType(int typeCode);
// A new default record for the code; none, with a log line, for a code nobody entered.
TnPack* createObject(int typeCode);

template <class Record>
TnPack* makeRecord() {
  return new Record();
}

template <std::size_t N>
constexpr bool tnTypeCodesInRange(const std::array<int, N>& codes) {
  for (const int code : codes) {
    if (code < 1 || code >= kMaxTypeCode) return false;
  }
  return true;
}

template <std::size_t N>
constexpr bool tnTypeCodesDistinct(const std::array<int, N>& codes) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (codes[i] == codes[j]) return false;
    }
  }
  return true;
}

// A list of record types that the factory builds. The build fails when a code is out of the
// factory's range or repeats within the list.
template <class... Records>
struct TnTypeList {
  static constexpr std::array<int, sizeof...(Records)> kCodes{Records::kTypeCode...};
  static_assert(tnTypeCodesInRange(kCodes), "a type code outside the factory's range");
  static_assert(tnTypeCodesDistinct(kCodes), "a type list repeats a type code");
};

// The types of several lists in one list, which checks their codes against each other.
template <class... Lists>
struct TnJoinTypeLists;
template <class... A>
struct TnJoinTypeLists<TnTypeList<A...>> {
  using type = TnTypeList<A...>;
};
template <class... A, class... B, class... Rest>
struct TnJoinTypeLists<TnTypeList<A...>, TnTypeList<B...>, Rest...> {
  using type = typename TnJoinTypeLists<TnTypeList<A..., B...>, Rest...>::type;
};
template <class... Lists>
using TnJoinedTypeList = typename TnJoinTypeLists<Lists...>::type;

// The factory's table from type codes to makers.
class TnTypeTable {
 public:
  template <class... Records>
  void enter(TnTypeList<Records...>) {
    (enter(Records::kTypeCode, Records::kTypeName, &makeRecord<Records>), ...);
  }
  // A code out of range, or entered twice, ends the program with a message that names the code
  // (and both type names): the library cannot work with a table it cannot trust.
  void enter(int typeCode, const char* typeName, TnMaker make);
  // None for a code nobody entered.
  TnMaker maker(int typeCode) const;

 private:
  struct Entry {
    TnMaker make = nullptr;
    const char* typeName = nullptr;
  };
  std::array<Entry, kMaxTypeCode> entries_{};
};

// Enters every layer's list in the table. It is defined by the highest layer of records
// (model/farm/TnRecordTypes.cpp), the one that sees every list; the factory calls it once, on
// first use.
void registerRecordTypes(TnTypeTable& table);

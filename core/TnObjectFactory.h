// The object factory: builds an empty record of the class that a type code names on the wire.
// Each layer enters its classes in its own table with one TnTypeRegistry line per class.
#pragma once

#include "core/TnPack.h"

using TnMaker = TnPack* (*)();

// Type codes are below this bound.
inline constexpr int kMaxTypeCode = 256;

void registerType(int typeCode, TnMaker make);
bool isRegisteredType(int typeCode);
// A new default record for the code; none, with a log line, for a code nobody entered.
TnPack* createObject(int typeCode);

template <class Record>
TnPack* makeRecord() {
  return new Record();
}

// Enters every class of its list when the library is loaded.
template <class... Records>
struct TnTypeRegistry {
  TnTypeRegistry() { (registerType(Records::kTypeCode, &makeRecord<Records>), ...); }
};

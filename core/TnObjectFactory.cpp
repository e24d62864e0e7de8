#include "core/TnObjectFactory.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/TnLogger.h"

namespace {

bool inRange(int typeCode) { return typeCode >= 1 && typeCode < kMaxTypeCode; }

// Filled from every layer's list the first time any part of the program asks; the language
// makes that happen once, whichever thread asks first.
const TnTypeTable& factoryTable() {
  static const TnTypeTable table = [] {
    TnTypeTable entered;
    registerRecordTypes(entered);
    return entered;
  }();
  return table;
}

// A program that can build records fills the table as it starts, so that a type code entered
// twice stops it there rather than at the first message it receives. The table does not depend
// on this: it is also filled on first use.
[[maybe_unused]] const bool filledAtStart = (factoryTable(), true);

}  // namespace

void TnTypeTable::enter(int typeCode, const char* typeName, TnMaker make) {
  if (!inRange(typeCode)) {
    std::fprintf(stderr, "object factory: type code %d of \"%s\" is outside 1 to %d\n", typeCode,
                 typeName, kMaxTypeCode - 1);
    std::abort();
  }
  Entry& entry = entries_[static_cast<std::size_t>(typeCode)];
  if (entry.make != nullptr) {
    std::fprintf(stderr, "object factory: type code %d entered twice, for \"%s\" and \"%s\"\n",
                 typeCode, entry.typeName, typeName);
    std::abort();
  }
  entry = {make, typeName};
}

TnMaker TnTypeTable::maker(int typeCode) const {
  return inRange(typeCode) ? entries_[static_cast<std::size_t>(typeCode)].make : nullptr;
}

bool isRegisteredType(int typeCode) { return factoryTable().maker(typeCode) != nullptr; }

TnPack* createObject(int typeCode) {
  if (const TnMaker make = factoryTable().maker(typeCode)) return make();
  std::lock_guard<TnLogger> line(logger());
  logger() << "trying to decode unregistered class: " << typeCode << "\n";
  return nullptr;
}

#include "core/TnObjectFactory.h"

#include <mutex>

#include "core/TnErr.h"
#include "core/TnError.h"
#include "core/TnFile.h"
#include "core/TnFileList.h"
#include "core/TnIntHash.h"
#include "core/TnIntro.h"
#include "core/TnLogger.h"
#include "core/TnMacaddress.h"
#include "core/TnOption.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"

namespace {

// Constant-initialised, so registrations from any layer's load-time code find it ready.
TnMaker makers[kMaxTypeCode] = {};

bool inRange(int typeCode) { return typeCode >= 0 && typeCode < kMaxTypeCode; }

// The records of this layer that can arrive as the content of a message.
const TnTypeRegistry<TnFile, TnStringList, TnStringHash, TnIntHash, TnFileList, TnOptionList,
                     TnMacaddress, TnError, TnIntro, TnErr>
    coreTypes;

}  // namespace

void registerType(int typeCode, TnMaker make) {
  if (inRange(typeCode)) makers[typeCode] = make;
}

bool isRegisteredType(int typeCode) { return inRange(typeCode) && makers[typeCode] != nullptr; }

TnPack* createObject(int typeCode) {
  if (isRegisteredType(typeCode)) return makers[typeCode]();
  std::lock_guard<TnLogger> line(logger());
  logger() << "trying to decode unregistered class: " << typeCode << "\n";
  return nullptr;
}

// Every layer's record types, entered in the object factory. This is the highest layer of
// records, the only one that may include every layer's list; the factory in core declares the
// function and calls it on first use. A new layer's list joins the list below, which checks
// the codes of all layers against each other as it is built.
#include "config/TnConfigTypes.h"
#include "core/TnCoreTypes.h"
#include "core/TnObjectFactory.h"
#include "model/farm/TnFarmTypes.h"
#include "model/job/TnJobTypes.h"

using TnRecordTypes = TnJoinedTypeList<TnCoreTypes, TnConfigTypes, TnJobTypes, TnFarmTypes>;

void registerRecordTypes(TnTypeTable& table) { table.enter(TnRecordTypes{}); }

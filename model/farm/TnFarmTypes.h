// The records of the farm layer that the object factory builds, one line per type. The factory
// enters them (model/farm/TnRecordTypes.cpp) and the tests walk them. Host states, resources,
// properties and variable id lists travel only inside these; value rules share the state's code
// and travel in no record.
#pragma once

#include "core/TnObjectFactory.h"
#include "model/farm/TnHost.h"
#include "model/farm/TnProperty.h"
#include "model/farm/TnResource.h"
#include "model/farm/TnResourceHash.h"
#include "model/farm/TnVariableId.h"

// clang-format off
using TnFarmTypes = TnTypeList<
    TnHost,
    TnResourceList,
    TnHostList,
    TnResourceHash,
    TnPropertyList,
    TnPropertyHash,
    TnVariableId>;
// clang-format on

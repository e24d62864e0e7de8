// The records of the configuration layer that the object factory builds, one line per type. The
// factory enters them (model/farm/TnRecordTypes.cpp) and the tests walk them.
#pragma once

#include "config/TnConfig.h"
#include "config/TnConfigList.h"
#include "config/TnDomain.h"
#include "config/TnHostName.h"
#include "core/TnObjectFactory.h"

// clang-format off
using TnConfigTypes = TnTypeList<
    TnConfig,
    TnConfigList,
    TnDomain,
    TnHostName,
    TnHostNameList>;
// clang-format on

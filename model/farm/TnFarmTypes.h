// The records of the farm layer that the object factory builds, one line per type. The factory
// enters them (model/farm/TnRecordTypes.cpp) and the tests walk them. Host states, resources,
// properties, variable id lists, group access records, passwords and their lists, job id tables
// and fault lists travel only inside these; value rules share the state's code and travel in no
// record.
#pragma once

#include "core/TnObjectFactory.h"
#include "model/farm/TnAccess.h"
#include "model/farm/TnBumpCommand.h"
#include "model/farm/TnHost.h"
#include "model/farm/TnHostStats.h"
#include "model/farm/TnOrder.h"
#include "model/farm/TnPost.h"
#include "model/farm/TnProperty.h"
#include "model/farm/TnRequest.h"
#include "model/farm/TnResource.h"
#include "model/farm/TnResourceHash.h"
#include "model/farm/TnResult.h"
#include "model/farm/TnSubscription.h"
#include "model/farm/TnSupe.h"
#include "model/farm/TnSync.h"
#include "model/farm/TnVariableId.h"

// clang-format off
using TnFarmTypes = TnTypeList<
    TnHost,
    TnResourceList,
    TnHostList,
    TnResourceHash,
    TnBumpCommand,
    TnPropertyList,
    TnPropertyHash,
    TnRequest,
    TnRequestList,
    TnAccess,
    TnAccessList,
    TnVariableId,
    TnPost,
    TnPostList,
    TnSubscription,
    TnSubscriptionList,
    TnOrder,
    TnSync,
    TnSupe,
    TnSupeList,
    TnHostStats,
    TnResult,
    TnAdminOrder,
    TnAdminResult>;
// clang-format on

// The records of the core layer that the object factory builds, one line per type. The factory
// enters them (model/farm/TnRecordTypes.cpp) and the tests walk them.
#pragma once

#include "core/TnErr.h"
#include "core/TnError.h"
#include "core/TnFile.h"
#include "core/TnFileList.h"
#include "core/TnIntHash.h"
#include "core/TnIntro.h"
#include "core/TnMacaddress.h"
#include "core/TnObjectFactory.h"
#include "core/TnOption.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"

// clang-format off
using TnCoreTypes = TnTypeList<
    TnError,
    TnOptionList,
    TnStringList,
    TnStringHash,
    TnFile,
    TnFileList,
    TnMacaddress,
    TnIntro,
    TnErr,
    TnIntHash>;
// clang-format on

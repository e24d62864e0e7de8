// The reservation records that the object factory builds, one line per type. The factory enters
// them (model/farm/TnRecordTypes.cpp) and the tests walk them. A reservation itself and the table
// by key travel only nested in other records, so the factory builds neither.
#pragma once

#include "core/TnObjectFactory.h"
#include "model/job/TnReservation.h"

// clang-format off
using TnReservationTypes = TnTypeList<
    TnReservationList>;
// clang-format on

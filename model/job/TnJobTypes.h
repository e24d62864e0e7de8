// The records of the job layer that the object factory builds, one line per type. The factory
// enters them (model/farm/TnRecordTypes.cpp) and the tests walk them.
#pragma once

#include "core/TnObjectFactory.h"
#include "model/job/TnAssignment.h"
#include "model/job/TnCallback.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnCommand.h"
#include "model/job/TnDataTable.h"
#include "model/job/TnEvent.h"
#include "model/job/TnFault.h"
#include "model/job/TnFilter.h"
#include "model/job/TnHistory.h"
#include "model/job/TnJob.h"
#include "model/job/TnJobGraph.h"
#include "model/job/TnJobId.h"
#include "model/job/TnJobStats.h"
#include "model/job/TnLog.h"
#include "model/job/TnQuery.h"
#include "model/job/TnReport.h"
#include "model/job/TnReservation.h"
#include "model/job/TnStatusTally.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnTime.h"
#include "model/job/TnVariable.h"
#include "model/job/TnWork.h"
#include "model/job/TnWorkId.h"

// clang-format off
using TnJobTypes = TnTypeList<
    TnJob,
    TnSubjob,
    TnJobList,
    TnWork,
    TnWorkList,
    TnEvent,
    TnEventList,
    TnJobIdList,
    TnJobId,
    TnFilterList,
    TnQuery,
    TnCommand,
    TnStatusTally,
    TnTime,
    TnCallbackList,
    TnModifyCommand,
    TnWorkId,
    TnWorkIdList,
    TnVariable,
    TnVariableList,
    TnCallbackId,
    TnCallbackIdList,
    TnAssignment,
    TnAssignmentList,
    TnHistory,
    TnHistoryList,
    TnLog,
    TnLogList,
    TnDataTable,
    TnDataTableList,
    TnReport,
    TnJobGraph,
    TnReservationList>;
// clang-format on

// The records of the job layer that can arrive as the content of a message.
#include "core/TnObjectFactory.h"
#include "model/job/TnCallback.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnEvent.h"
#include "model/job/TnJobId.h"
#include "model/job/TnStatusTally.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnTime.h"
#include "model/job/TnVariable.h"
#include "model/job/TnWork.h"
#include "model/job/TnWorkId.h"

namespace {

const TnTypeRegistry<TnSubjob, TnWork, TnWorkList, TnEvent, TnEventList, TnJobIdList, TnJobId,
                     TnStatusTally, TnTime, TnCallbackList, TnWorkId, TnWorkIdList, TnVariable,
                     TnVariableList, TnCallbackId, TnCallbackIdList>
    jobTypes;

}  // namespace

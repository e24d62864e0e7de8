// Every record of the job layer's factory list passes the shared record tests; the records that
// travel only inside others pass the same round trips.
#include "model/job/TnJobTypes.h"
#include "model/job/TnReservation.h"
#include "support/TnNestedRecordContract.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Job, TnRecordContract, TnTestTypes<TnJobTypes>, TnRecordTypeNames);

using TnNestedJobRecords = testing::Types<TnStatus, TnSubjobList, TnCallback, TnWorkHash,
                                          TnVariableHash, TnReservation, TnReservationHash>;
INSTANTIATE_TYPED_TEST_SUITE_P(JobNested, TnNestedRecordContract, TnNestedJobRecords,
                               TnRecordTypeNames);

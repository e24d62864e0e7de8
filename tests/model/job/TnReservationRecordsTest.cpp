// The reservation list, which the object factory builds, passes the shared record tests (the
// reservation and its table by key take the nested records' round trips in
// TnJobRecordsTest.cpp).
#include "model/job/TnReservationTypes.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Reservation, TnRecordContract, TnTestTypes<TnReservationTypes>,
                               TnRecordTypeNames);

// Every reservation record of the object factory's list passes the shared record tests.
#include "model/job/TnReservationTypes.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Reservation, TnRecordContract, TnTestTypes<TnReservationTypes>,
                               TnRecordTypeNames);

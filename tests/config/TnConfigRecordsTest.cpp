// Every record of the configuration layer's factory list passes the shared record tests.
#include "config/TnConfigTypes.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Config, TnRecordContract, TnTestTypes<TnConfigTypes>,
                               TnRecordTypeNames);

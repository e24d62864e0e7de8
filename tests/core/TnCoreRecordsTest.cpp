// Every record of the core layer's factory list passes the shared record tests.
#include "core/TnCoreTypes.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Core, TnRecordContract, TnTestTypes<TnCoreTypes>, TnRecordTypeNames);

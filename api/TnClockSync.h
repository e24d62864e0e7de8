// Synchronising the process's clock with the supervisor's: one time request (107), whose answer
// sets the process-wide clock offset that TnTime::setNow adds and is kept in the clock cache
// file for later processes (model/job/TnSupervisorClock.h).
//
// The supervisor read its clock at some moment during the exchange; taking that moment as the
// exchange's midpoint, the offset is the supervisor's time less the midpoint of the local times
// before and after the exchange.
#pragma once

#include <cstdint>

#include "core/TnString.h"

inline constexpr int32_t TN_REQUEST_SUPERVISOR_TIME = 107;

// The supervisor's time `supervisorTime` less the midpoint of the local times `before` and
// `after`, the halving truncating toward zero; saturated to 32 bits. Before 1000, after 1003 and
// the supervisor at 2000 give 999.
[[nodiscard]] int32_t clockOffsetFromExchange(int64_t before, int64_t after,
                                              int64_t supervisorTime);

// Sets the offset to 0 and marks it loaded, so that the cache file is no longer consulted in this
// process; then, unless the clock is disabled, asks the supervisor for its time with a client at
// its defaults: `host` at the supervisor port first and then the usual choice of supervisor, or
// only the usual choice. An answer with a time record sets the offset and writes it to the cache
// file; a failed exchange writes "ERROR: couldn't obtain time from supervisor." to the log and
// leaves the offset 0.
void syncSupervisorClock(const TnString& host);
void syncSupervisorClock();

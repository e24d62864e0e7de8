/*
 * Measures the supervisor's clock against the local one with one time request. Local time is read
 * before and after the exchange, and the offset from their midpoint to the supervisor's answer is
 * stored process-wide and written to the cache file. Both public entry points share syncWith and
 * differ only in whether a host is given.
 */
#include "api/TnClockSync.h"

#include <limits>

#include "core/TnMessage.h"
#include "model/job/TnSupervisorClock.h"
#include "model/job/TnTime.h"
#include "net/TnClient.h"
#include "net/TnNetLog.h"
#include "net/TnSupervisorAnswer.h"

namespace {

int64_t localNow() { return TnTime().setLocalNow().value(); }

// Either form: `host` is null for the usual choice of supervisor.
void syncWith(const TnString* host) {
  // Reset first, so a disabled clock, a failed exchange or an answer without a time record all
  // leave the offset at 0.
  setSupervisorClockOffset(0);
  if (supervisorClockDisabled()) return;
  const int64_t before = localNow();
  TnClient client;
  TnMessage request(TN_REQUEST_SUPERVISOR_TIME);
  TnMessage reply;
  const bool answered = host != nullptr ? client.requestSupervisorAt(*host, request, reply)
                                        : client.requestSupervisor(request, reply);
  if (!answered) {
    netLogUnmaskedLine("ERROR: couldn't obtain time from supervisor.", "\n");
    return;
  }
  const int64_t after = localNow();
  const TnTime* supervisorNow = truthfulContent<TnTime>(reply);
  if (supervisorNow == nullptr) return;
  const int32_t offset = clockOffsetFromExchange(before, after, supervisorNow->value());
  setSupervisorClockOffset(offset);
  // The cache write's result is dropped; the in-process offset is already set either way.
  static_cast<void>(writeClockCacheFile(offset));
}

}  // namespace

int32_t clockOffsetFromExchange(int64_t before, int64_t after, int64_t supervisorTime) {
  // Before 1000, after 1004 and supervisor 2000 give a midpoint of 1002 and an offset of 998.
  // Clamping keeps a gap beyond 32 bits at the limit instead of wrapping.
  const int64_t offset = supervisorTime - (before + after) / 2;
  if (offset > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (offset < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(offset);
}

void syncSupervisorClock(const TnString& host) { syncWith(&host); }

void syncSupervisorClock() { syncWith(nullptr); }

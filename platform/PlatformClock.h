// The system clock and timer as the library uses them: the local calendar time, sleeping and a
// clock for deadlines. Every sleep of the library goes through platformSleepMilliseconds, so
// that a test can take the sleeps over and run waits of many seconds without waiting.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

// The current time as local calendar time. False, with `local` unchanged, when the conversion
// fails.
bool platformLocalTimeNow(std::tm& local);

// Sleeps the whole span even when signals interrupt it; nothing for a span of 0 or less.
void platformSleepMilliseconds(int64_t milliseconds);
// From now on every sleep of the process calls `sleeper` with its span instead of sleeping; an
// empty function brings real sleeping back. For tests.
void setPlatformSleeperForTest(std::function<void(int64_t milliseconds)> sleeper);

// Milliseconds of a clock that only moves forward, for deadlines; its zero is arbitrary.
int64_t platformMonotonicMilliseconds();
// The same clock in nanoseconds.
int64_t platformMonotonicNanoseconds();
// Nanoseconds since 1970 by the system's calendar clock, the clock that stamps files.
int64_t platformCalendarNanoseconds();

// The system clock and timer as the library uses them: the local calendar time and sleeping.
#pragma once

#include <cstdint>
#include <ctime>

// The current time as local calendar time. False, with `local` unchanged, when the conversion
// fails.
bool platformLocalTimeNow(std::tm& local);

// Sleeps the whole span even when signals interrupt it; nothing for a span of 0 or less.
void platformSleepMilliseconds(int64_t milliseconds);

// Milliseconds of a clock that only moves forward, for deadlines; its zero is arbitrary.
int64_t platformMonotonicMilliseconds();

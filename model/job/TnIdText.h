// The pieces shared by the records that name things of a job: the short id texts (a job id, a
// separator and a number or "*") and the modulo of an id that spreads records over buckets.
#pragma once

#include <cstdint>

#include "core/TnString.h"

// The number after the separator that stands for every subjob, or every callback, of a job.
inline constexpr int32_t kAllOfJob = -2;

// The part before the first `separator` as an atoi number, and the number after it: -1 when
// there is nothing after it (or no separator), kAllOfJob for "*", else its atoi value.
void parseIdText(const TnString& text, char separator, int32_t& id, int32_t& number);
// The id; then `separator` and the number when it is 0 or more, `separator` and "*" for
// kAllOfJob; nothing more for any other negative number.
TnString idText(int32_t id, char separator, int32_t number);
// `value` modulo `divisor` as truncating division gives it (negative for a negative value). A
// divisor of 0 gives 0 instead of a fault; -1 gives 0 without dividing, since the quotient of the
// smallest value would not fit.
int32_t truncatingModulo(int32_t value, int32_t divisor);

/*
 * Derives a remainder of the subjob's pid, leaving sign handling to truncatingModulo.
 */
#include "model/job/TnSubjob.h"

#include "model/job/TnIdText.h"

int32_t TnSubjob::pidModulo(int32_t divisor) const { return truncatingModulo(pid_, divisor); }

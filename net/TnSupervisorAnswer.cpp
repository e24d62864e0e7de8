/*
 * Applies the header's envelope check to host name and domain records.
 */
#include "net/TnSupervisorAnswer.h"

const TnHostName* redirectTarget(const TnMessage& answer) {
  return truthfulContent<TnHostName>(answer);
}

const TnDomain* domainAnswer(const TnMessage& answer) { return truthfulContent<TnDomain>(answer); }

/*
 * Text and modulo helpers of the job id, handing the work to the shared id-text routines with '.'
 * as the separator; both stream operators print that same text.
 */
#include "model/job/TnJobId.h"

#include "core/TnLogger.h"

int32_t TnJobId::idModulo(int32_t divisor) const { return truncatingModulo(id_, divisor); }

TnString TnJobId::text() const { return idText(id_, '.', subId_); }

TnJobId& TnJobId::setFromText(const TnString& text) {
  parseIdText(text, '.', id_, subId_);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const TnJobId& id) { return out << id.text(); }

TnLogger& operator<<(TnLogger& log, const TnJobId& id) { return log << id.text(); }

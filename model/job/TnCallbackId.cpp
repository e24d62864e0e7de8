/*
 * Writes callback ids as '^'-separated text, parses them back, and streams that text to output
 * streams and the logger.
 */
#include "model/job/TnCallbackId.h"

#include "core/TnLogger.h"

TnString TnCallbackId::toText() const { return idText(id_, '^', callid_); }

TnCallbackId& TnCallbackId::parse(const TnString& text) {
  parseIdText(text, '^', id_, callid_);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const TnCallbackId& id) { return out << id.toText(); }

TnLogger& operator<<(TnLogger& log, const TnCallbackId& id) { return log << id.toText(); }

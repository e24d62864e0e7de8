/*
 * Writes a work id as its id:name text, reads that text back, and streams it to standard and log
 * streams.
 */
#include "model/job/TnWorkId.h"

#include "core/TnLogger.h"

TnString TnWorkId::toText() const {
  TnString text(id_);
  if (name_.length() > 0) {
    text.appendChar(':');
    text += name_;
  }
  return text;
}

void TnWorkId::parse(const TnString& text) {
  const char* bytes = text.cStr();
  int32_t at = 0;
  while (at < text.length() && bytes[at] != ':') ++at;
  id_ = TnString(bytes, at).toInt();
  // With no colon the name is left untouched; a trailing colon, as in "12:", appends nothing.
  if (at < text.length()) name_.append(bytes + at + 1, text.length() - at - 1);
}

std::ostream& operator<<(std::ostream& out, const TnWorkId& id) { return out << id.toText(); }

TnLogger& operator<<(TnLogger& log, const TnWorkId& id) { return log << id.toText(); }

/*
 * Writes a group access record as mask:name text and reads one back from such text.
 */
#include "model/farm/TnAccess.h"

TnString TnGroupAccess::text() const {
  TnString text(access_);
  text.appendChar(':');
  text += name_;
  return text;
}

TnGroupAccess& TnGroupAccess::setFromText(const TnString& text) {
  const char* bytes = text.cStr();
  int32_t at = 0;
  while (at < text.length() && bytes[at] != ':') ++at;
  access_ = TnString(bytes, at).toInt();
  name_.clear();
  // Only the first colon splits, so 24:a:b gives mask 24 and name a:b.
  if (at < text.length()) name_.append(bytes + at + 1, text.length() - at - 1);
  return *this;
}

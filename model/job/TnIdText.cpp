/*
 * Reads and writes the short id texts, and takes an id's bucket modulo; parsing splits at the
 * first separator, so idText(12, '.', 3) gives "12.3", which parses back to 12 and 3.
 */
#include "model/job/TnIdText.h"

void parseIdText(const TnString& text, char separator, int32_t& id, int32_t& number) {
  const char* bytes = text.cStr();
  int32_t at = 0;
  while (at < text.length() && bytes[at] != separator) ++at;
  id = TnString(bytes, at).toInt();
  // A text that ends in the separator, such as "12.", leaves the rest empty, so number reads as
  // -1.
  const TnString rest =
      at < text.length() ? TnString(bytes + at + 1, text.length() - at - 1) : TnString();
  if (rest.length() == 0) {
    number = -1;
  } else if (rest == TnString("*")) {
    number = kAllOfJob;
  } else {
    number = rest.toInt();
  }
}

TnString idText(int32_t id, char separator, int32_t number) {
  TnString text(id);
  if (number >= 0) {
    text.appendChar(separator);
    text.appendInt(number);
  } else if (number == kAllOfJob) {
    text.appendChar(separator);
    text.appendChar('*');
  }
  return text;
}

int32_t truncatingModulo(int32_t value, int32_t divisor) {
  if (divisor == 0 || divisor == -1) return 0;
  return value % divisor;
}

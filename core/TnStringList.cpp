/*
 * Compares strings by their order and joins a list's strings with a separator between them.
 */
#include "core/TnStringList.h"

int compareStrings(const TnString* a, const TnString* b) {
  if (*a < *b) return -1;
  if (*b < *a) return 1;
  return 0;
}

TnString TnStringList::joinStrings(const TnString& separator) const {
  TnString joined;
  for (int i = 0; i < count(); ++i) {
    // The separator goes only between strings, so an empty list joins to an empty string.
    if (i > 0) joined += separator;
    joined += *at(i);
  }
  return joined;
}

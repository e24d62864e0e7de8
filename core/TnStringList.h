// The list of strings: joined, sorted, and written as plain string fields.
#pragma once

#include "core/TnList.h"
#include "core/TnString.h"

// 1 when a sorts after b, -1 when before, 0 when equal; an empty string sorts first.
int compareStrings(const TnString* a, const TnString* b);

class TnStringList : public TnTypedList<TnStringList, TnString> {
 public:
  static constexpr int kTypeCode = 55;
  static constexpr const char* kTypeName = "string_list";

  TnString joinStrings(const TnString& separator) const;
  void sort() { sortWith(compareStrings); }
};

// The list of file records.
#pragma once

#include "core/TnFile.h"
#include "core/TnList.h"

class TnFileList : public TnTypedList<TnFileList, TnFile> {
 public:
  static constexpr int kTypeCode = 119;
  static constexpr const char* kTypeName = "file_list";
};

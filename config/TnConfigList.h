// A list of option sets, as configuration requests carry them. It owns its sets.
#pragma once

#include "config/TnConfig.h"
#include "core/TnList.h"

class TnConfigList : public TnTypedList<TnConfigList, TnConfig> {
 public:
  static constexpr int kTypeCode = 51;
  static constexpr const char* kTypeName = "config_list";
};

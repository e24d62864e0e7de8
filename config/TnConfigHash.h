// The sections of a definition file: option sets by section name. The table owns its sets. It
// shares type code 51 and its type name with TnConfigList, which is what the object factory
// builds for that code, so a section table is read only where a reader expects one.
#pragma once

#include "config/TnConfig.h"
#include "core/TnHash.h"

class TnConfigHash : public TnTypedHash<TnConfigHash, TnConfig> {
 public:
  static constexpr int kTypeCode = 51;
  static constexpr const char* kTypeName = "config_list";
};

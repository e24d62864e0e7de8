// The table of strings by string key: configuration options, environment variables and the
// like. It owns its keys and its string values.
#pragma once

#include "core/TnHash.h"
#include "core/TnString.h"

extern template class TnBaseHash<TnString>;
extern template class TnHash<TnString>;

class TnStringHash : public TnTypedHash<TnStringHash, TnString> {
 public:
  static constexpr int kTypeCode = 56;
  static constexpr const char* kTypeName = "string_hash";
};

// The table of 32-bit integers by string key, such as work names with their sequence numbers.
// It owns its keys; the integers live in the slots, and 0 stands for an absent key.
#pragma once

#include <cstdint>

#include "core/TnHash.h"

extern template class TnBaseHash<int32_t>;
extern template class TnHash<int32_t>;

class TnIntHash : public TnTypedHash<TnIntHash, int32_t> {
 public:
  static constexpr int kTypeCode = 176;
  static constexpr const char* kTypeName = "int_hash";
};

// The table of strings by string key: configuration options, environment variables and the
// like. It owns its keys and its string values. The secure table is the same table for values
// that are secrets (drive mappings that may name a password).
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

// Every value read from a document is secure before its bytes go in, so the reader knows it met
// a secret and the value is wiped when it goes. Values stored by hand are made secure by whoever
// stores them.
class TnSecureStringHash : public TnStringHash {
 protected:
  void prepareReadValue(TnString& value) const override { value.setSecure(true); }
};

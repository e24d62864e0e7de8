// One command-line style option of TnOptionParser: its kind, its name without dashes, and what
// the last parse gave it. Nothing of it travels: it serialises as an empty record.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

class TnOption : public TnRecord<TnOption> {
 public:
  static constexpr int kTypeCode = 53;
  static constexpr const char* kTypeName = "option";
  static constexpr auto fields() { return std::tuple{}; }

  // Kinds: a flag takes no value, the others the next argument. A default option has kind 0,
  // which parses like a flag.
  static constexpr int32_t kFlag = 1;
  static constexpr int32_t kString = 2;
  static constexpr int32_t kInt = 3;
  static constexpr int32_t kSignedInt = 4;

  TnOption() = default;
  TnOption(int32_t kind, const TnString& name);

  int32_t kind() const { return kind_; }
  const TnString& name() const { return name_; }
  TnOption& setName(const TnString& name);
  TnOption& setName(const char* bytes, int32_t count);
  const TnString& value() const { return value_; }
  TnOption& setValue(const TnString& value);
  TnOption& setValue(const char* bytes, int32_t count);
  bool isGiven() const { return given_; }
  TnOption& setGiven(bool given);

  // The argument's length when it is a non-empty prefix of the name, byte for byte; else 0.
  int matchLength(const TnString& argument) const;

 private:
  int32_t kind_ = 0;
  TnString name_;
  TnString value_;
  bool given_ = false;
};

class TnOptionList : public TnTypedList<TnOptionList, TnOption> {
 public:
  static constexpr int kTypeCode = 54;
  static constexpr const char* kTypeName = "option_list";
};

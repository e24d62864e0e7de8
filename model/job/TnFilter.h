// Selects records by one of their fields: the field's name, the values it accepts (each a field
// with a comparison character of its own), the filter's comparison character and a negation;
// with the list of filters that queries and commands carry. The receiving side evaluates them.
#pragma once

#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnField.h"

class TnFilter : public TnRecord<TnFilter> {
 public:
  static constexpr int kTypeCode = 20;
  static constexpr const char* kTypeName = "filter";
  // Named so, since fields() gives the accepted values.
  static constexpr auto fieldTable() {
    return std::tuple{tnField(1, "name", &TnFilter::name_), tnField(3, "neg", &TnFilter::neg_),
                      tnField(4, "fields", &TnFilter::fields_),
                      tnField(5, "sign", &TnFilter::sign_)};
  }

  TnFilter() = default;
  // A filter of the name with no values yet.
  explicit TnFilter(const TnString& name) : name_(name) {}
  // A filter of the name accepting one value, read from the text as a field reads it (a leading
  // comparison character becomes the value's sign).
  TnFilter(const TnString& name, const TnString& value);
  // The same with the filter's own comparison character.
  TnFilter(const TnString& name, char sign, const TnString& value);

  const TnString& name() const { return name_; }
  TnFilter& setName(const TnString& name) {
    name_ = name;
    return *this;
  }
  bool neg() const { return neg_; }
  TnFilter& setNeg(bool neg) {
    neg_ = neg;
    return *this;
  }
  char sign() const { return sign_; }
  TnFilter& setSign(char sign) {
    sign_ = sign;
    return *this;
  }
  // The accepted values, to which callers append.
  const TnFieldList& fields() const { return fields_; }
  TnFieldList& fields() { return fields_; }

 private:
  TnString name_;
  bool neg_ = false;
  TnFieldList fields_;
  char sign_ = '=';
};

class TnFilterList : public TnTypedList<TnFilterList, TnFilter> {
 public:
  static constexpr int kTypeCode = 21;
  static constexpr const char* kTypeName = "filter_list";
};

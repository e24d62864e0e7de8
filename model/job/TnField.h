// A name with an optional comparison character: a value that a filter accepts (">100" is the
// value 100 compared with '>'), or the name of a record field in a list of fields; with the list
// of them that filters, queries and modify commands carry.
#pragma once

#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

class TnField : public TnRecord<TnField> {
 public:
  static constexpr int kTypeCode = 22;
  static constexpr const char* kTypeName = "field";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "name", &TnField::name_), tnField(2, "sign", &TnField::sign_)};
  }

  TnField() = default;
  explicit TnField(const TnString& text) { setFromText(text); }

  const TnString& name() const { return name_; }
  TnField& setName(const TnString& name) {
    name_ = name;
    return *this;
  }
  char sign() const { return sign_; }
  TnField& setSign(char sign) {
    sign_ = sign;
    return *this;
  }

  // A text that starts with one of ~ = > < % * gives that sign and the rest as the name; any other
  // text is the name whole, and the sign stays as it was.
  TnField& setFromText(const TnString& text);

 private:
  TnString name_;
  // 0: no comparison of its own.
  char sign_ = 0;
};

class TnFieldList : public TnTypedList<TnFieldList, TnField> {
 public:
  static constexpr int kTypeCode = 23;
  static constexpr const char* kTypeName = "field_list";
};

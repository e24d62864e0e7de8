// A request for job information: filters that select the jobs, and the names of further member
// groups to send back with them (the binding asks for "subjobs"). Both forms write the field
// list first.
#pragma once

#include <tuple>

#include "core/TnRecord.h"
#include "model/job/TnField.h"
#include "model/job/TnFilter.h"

class TnQuery : public TnRecord<TnQuery> {
 public:
  static constexpr int kTypeCode = 24;
  static constexpr const char* kTypeName = "query";
  static constexpr auto fields() {
    return std::tuple{tnField(2, "field_list", &TnQuery::fieldList_),
                      tnField(1, "filter_list", &TnQuery::filterList_)};
  }

  const TnFilterList& filterList() const { return filterList_; }
  TnFilterList& filterList() { return filterList_; }
  const TnFieldList& fieldList() const { return fieldList_; }
  TnFieldList& fieldList() { return fieldList_; }

 private:
  TnFilterList filterList_;
  TnFieldList fieldList_;
};

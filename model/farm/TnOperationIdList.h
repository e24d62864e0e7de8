// A selection for an operation on variables: the jobs it concerns (by filter and by id), the
// variables, a restrictions switch and a limit.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "model/farm/TnVariableId.h"
#include "model/job/TnFilter.h"
#include "model/job/TnJobId.h"

// The three lists are handed out by mutable reference so callers fill them in place, while the two
// scalar setters assign directly and return the record for chaining.
class TnOperationIdList : public TnRecord<TnOperationIdList> {
 public:
  static constexpr int kTypeCode = 132;
  static constexpr const char* kTypeName = "operation_id_list";
  static constexpr auto fields() {
    // Tags are listed 1, 3, 2, 5, 6: tag 4 names no field in this record, and each field is found
    // by its tag, not by its place in the tuple.
    return std::tuple{tnField(1, "filter_list", &TnOperationIdList::filterList_),
                      tnField(3, "job_id_list", &TnOperationIdList::jobIdList_),
                      tnField(2, "variable_id_list", &TnOperationIdList::variableIdList_),
                      tnField(5, "restrictions", &TnOperationIdList::restrictions_),
                      tnField(6, "limit", &TnOperationIdList::limit_)};
  }

  const TnFilterList& filterList() const { return filterList_; }
  // The non-const overloads let a caller add filters, job ids or variable ids without copying the
  // list.
  TnFilterList& filterList() { return filterList_; }
  const TnJobIdList& jobIdList() const { return jobIdList_; }
  TnJobIdList& jobIdList() { return jobIdList_; }
  const TnVariableIdList& variableIdList() const { return variableIdList_; }
  TnVariableIdList& variableIdList() { return variableIdList_; }
  bool restrictions() const { return restrictions_; }
  TnOperationIdList& setRestrictions(bool on) {
    restrictions_ = on;
    return *this;
  }
  int32_t limit() const { return limit_; }
  TnOperationIdList& setLimit(int32_t limit) {
    limit_ = limit;
    return *this;
  }

 private:
  TnFilterList filterList_;
  TnJobIdList jobIdList_;
  TnVariableIdList variableIdList_;
  // Restrictions start on; a selection that must ignore them has to call setRestrictions(false).
  bool restrictions_ = true;
  int32_t limit_ = 0;
};

// The list of expression nodes: the parsers' operand stack, and a record of its own whose
// elements are empty expression records. It owns its nodes and deletes them with it.
#pragma once

#include "core/TnList.h"
#include "expr/TnExpression.h"

class TnExpressionList : public TnTypedList<TnExpressionList, TnExpression> {
 public:
  static constexpr int kTypeCode = 66;
  static constexpr const char* kTypeName = "expression_list";

  TnExpressionList() = default;
  // Nodes cannot be copied, so neither can a list of them.
  TnExpressionList(const TnExpressionList&) = delete;
  TnExpressionList& operator=(const TnExpressionList&) = delete;
};

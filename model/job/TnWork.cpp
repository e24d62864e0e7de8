/*
 * Derives a work item's key text and its pid remainder from the item's own fields.
 */
#include "model/job/TnWork.h"

#include "model/job/TnIdText.h"

TnString TnWork::workIdText() const {
  TnString text(pid_);
  text.appendChar(':');
  text += name_;
  return text;
}

int32_t TnWork::pidModulo(int32_t divisor) const { return truncatingModulo(pid_, divisor); }

/*
 * Copy assignment and copyFrom take only the fields that travel with a running job, leaving work,
 * variables, start time and in-memory members untouched.
 */
#include "model/job/TnAssignment.h"

TnAssignment& TnAssignment::operator=(const TnAssignment& other) {
  copyFrom(other);
  return *this;
}

void TnAssignment::copyFrom(const TnAssignment& other) {
  // Self-copy returns at once.
  if (this == &other) return;
  job_ = other.job_;
  subjob_ = other.subjob_;
  procId_ = other.procId_;
  threadId_ = other.threadId_;
  stats_ = other.stats_;
  outpos_ = other.outpos_;
  errpos_ = other.errpos_;
  outstartpos_ = other.outstartpos_;
  errstartpos_ = other.errstartpos_;
  develop_ = other.develop_;
  serverAddress_ = other.serverAddress_;
}

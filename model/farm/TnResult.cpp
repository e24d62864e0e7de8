/*
 * Moves another result's five lists into this one and copies its error; taking from itself does
 * nothing.
 */
#include "model/farm/TnResult.h"

void TnResult::takeFrom(TnResult& other) {
  if (&other == this) return;
  faultList_.takeFrom(other.faultList_);
  jobIdList_.takeFrom(other.jobIdList_);
  workIdList_.takeFrom(other.workIdList_);
  callbackIdList_.takeFrom(other.callbackIdList_);
  hostnameList_.takeFrom(other.hostnameList_);
  error_ = other.error_;
}

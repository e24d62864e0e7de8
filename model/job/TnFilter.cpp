/*
 * Builds a filter with one accepted value; the sign overload then replaces the default '='.
 */
#include "model/job/TnFilter.h"

TnFilter::TnFilter(const TnString& name, const TnString& value) : name_(name) {
  fields_.append(new TnField(value));
}

TnFilter::TnFilter(const TnString& name, char sign, const TnString& value) : TnFilter(name, value) {
  sign_ = sign;
}

/*
 * Setters of TnDomain; each replaces one field and returns the record itself so calls chain, as in
 * setName(n).setRegion(r).setId(7), and the byte-count forms assign count bytes.
 */
#include "config/TnDomain.h"

TnDomain& TnDomain::setName(const TnString& name) {
  name_ = name;
  return *this;
}

TnDomain& TnDomain::setName(const char* bytes, int32_t count) {
  name_.assign(bytes, count);
  return *this;
}

TnDomain& TnDomain::setRegion(const TnString& region) {
  region_ = region;
  return *this;
}

TnDomain& TnDomain::setRegion(const char* bytes, int32_t count) {
  region_.assign(bytes, count);
  return *this;
}

TnDomain& TnDomain::setId(int32_t id) {
  id_ = id;
  return *this;
}

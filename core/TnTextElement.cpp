#include "core/TnTextElement.h"

void TnTextElement::openField(const char* name) {
  currentName_ = name;
  text_.clear();
}

void TnTextElement::closeField() {
  values_.insert(new TnString(text_),
                 uniqueName(nextValueSuffix_, &TnTextElement::holdsValue, currentName_));
  text_.clear();
  currentName_ = kAfterScalar;
}

void TnTextElement::adoptObject(TnTextElement* element) {
  objects_.insert(element,
                  uniqueName(nextObjectSuffix_, &TnTextElement::holdsObject, currentName_));
}

bool TnTextElement::holdsObject(const TnString& name) { return objects_.find(name) != nullptr; }

bool TnTextElement::holdsValue(const TnString& name) { return values_.find(name) != nullptr; }

// The first of name, name1, name2, ... that the table does not hold. Names are never removed,
// so the search for a base name can start where its last one ended.
TnString* TnTextElement::uniqueName(TnIntHash& nextSuffix,
                                    bool (TnTextElement::*taken)(const TnString&),
                                    const TnString& name) {
  int suffix = nextSuffix.find(name);
  TnString* candidate = new TnString(name);
  if (suffix > 0) candidate->appendInt(suffix);
  while ((this->*taken)(*candidate)) {
    ++suffix;
    candidate->assign(name);
    candidate->appendInt(suffix);
  }
  nextSuffix.insertCopy(suffix + 1, name);
  return candidate;
}

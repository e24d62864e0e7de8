#include "core/TnTextElement.h"

#include <algorithm>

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
// so the search for a base name can start where its last one ended; a name that is not taken
// yet has never been numbered and is stored as it stands.
TnString* TnTextElement::uniqueName(std::unique_ptr<TnIntHash>& nextSuffix,
                                    bool (TnTextElement::*taken)(const TnString&),
                                    const TnString& name) {
  if (!(this->*taken)(name)) return new TnString(name);
  if (!nextSuffix) nextSuffix = std::make_unique<TnIntHash>();
  int suffix = std::max(nextSuffix->find(name), 1);
  auto* candidate = new TnString(name);
  candidate->appendInt(suffix);
  while ((this->*taken)(*candidate)) {
    ++suffix;
    candidate->assign(name);
    candidate->appendInt(suffix);
  }
  nextSuffix->insertCopy(suffix + 1, name);
  return candidate;
}

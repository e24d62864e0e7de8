// What the lists of resources and of properties share: both read and write themselves as comma
// lists of their elements' texts (the short texts, or the spec texts that keep rules), and find
// an element by name.
#pragma once

#include "core/TnBaseList.h"
#include "core/TnList.h"
#include "core/TnString.h"
#include "core/TnStringList.h"
#include "core/TnTokenizer.h"

// The elements' texts from first to last, joined by ","; an empty text still makes its item.
template <class T>
TnString joinElementTexts(const TnBaseList<T>& list, TnString (T::*write)() const) {
  TnString text;
  for (int i = 0; i < list.count(); ++i) {
    if (i > 0) text.appendChar(',');
    text += (list.at(i)->*write)();
  }
  return text;
}

template <class Derived, class T>
class TnSpecList : public TnTypedList<Derived, T> {
 public:
  // The first element whose name equals the text exactly, whatever its kind; none when none.
  T* find(const TnString& name) const {
    for (int i = 0; i < this->count(); ++i) {
      if (this->at(i)->name() == name) return this->at(i);
    }
    return nullptr;
  }

  TnString text() const { return joinElementTexts(*this, &T::text); }
  TnString longText() const { return joinElementTexts(*this, &T::specText); }

  // Replaces the elements by one per piece of the comma list (quoted and braced parts kept
  // whole), in order; equal names are all kept.
  void parse(const TnString& text) {
    this->clear();
    TnStringList pieces;
    splitCommaList(text, pieces);
    this->reserve(pieces.count());
    for (int i = 0; i < pieces.count(); ++i) {
      auto* element = new T();
      element->parseSpec(*pieces.at(i));
      if (!this->append(element)) delete element;
    }
  }
};

// One element of a parsed text form: the scalar values and the nested record elements found
// directly inside it, by field name. Repeated names are stored as name, name1, name2, ...
#pragma once

#include <memory>

#include "core/TnBase.h"
#include "core/TnBaseHash.h"
#include "core/TnBaseList.h"
#include "core/TnIntHash.h"
#include "core/TnStringHash.h"

class TnTextElement;

// Nested record elements by field name; owns them.
class TnElementHash : public TnBaseHash<TnTextElement> {};

// The elements open while a text is parsed, innermost last; deletes what it still holds.
class TnElementStack : public TnBaseList<TnTextElement> {};

class TnTextElement : public TnBase {
 public:
  static constexpr int kTypeCode = 156;
  // The name a field takes once a scalar has closed: the top-level record is stored under it.
  static constexpr const char* kAfterScalar = "undef_obj";

  int typeCode() const override { return kTypeCode; }

  TnElementHash& objects() { return objects_; }
  TnStringHash& values() { return values_; }
  const TnString& text() const { return text_; }
  const TnString& currentName() const { return currentName_; }

  // Handlers of the parser, for the element at the top of the stack.
  void openField(const char* name);
  void appendText(const char* bytes, int count) { text_.append(bytes, count); }
  void closeField();
  void adoptObject(TnTextElement* element);

 private:
  TnString* uniqueName(std::unique_ptr<TnIntHash>& nextSuffix,
                       bool (TnTextElement::*taken)(const TnString&), const TnString& name);
  bool holdsObject(const TnString& name);
  bool holdsValue(const TnString& name);

  TnElementHash objects_;
  TnStringHash values_;
  TnString text_;
  TnString currentName_;
  // The next suffix worth trying per base name, so numbering a long list stays linear. Made when
  // a name first repeats: most elements never need them.
  std::unique_ptr<TnIntHash> nextObjectSuffix_;
  std::unique_ptr<TnIntHash> nextValueSuffix_;
};

/*
 * Converts variable ids to and from their short and full texts. Scope words come from the variable
 * helpers, and parseVariableFullName reads the full text.
 */
#include "model/farm/TnVariableId.h"

#include "core/TnLogger.h"
#include "model/job/TnVariable.h"

TnString TnVariableId::clsName() const { return variableScopeWord(cls_); }

TnVariableId& TnVariableId::setClsFromName(const TnString& name) {
  cls_ = variableScopeOfWord(name);
  return *this;
}

TnString TnVariableId::shortText() const {
  TnString text(pid_);
  // Pid 1234 with name "frame" gives "1234_frame", since "frame" sorts after "0"; an empty name
  // gives "1234".
  if (name_.length() > 0 && name_ >= TnString("0")) {
    text.appendChar('_');
    text += name_;
  }
  return text;
}

TnVariableId& TnVariableId::setFromShortText(const TnString& text) {
  const char* bytes = text.cStr();
  int32_t at = 0;
  while (at < text.length() && bytes[at] != '_') ++at;
  pid_ = TnString(bytes, at).toInt();
  // The suffix is appended, so a name already set gets it added: "12_a" read into a name "x" gives
  // "xa".
  if (at < text.length()) name_.append(bytes + at + 1, text.length() - at - 1);
  return *this;
}

TnString TnVariableId::fullText() const {
  TnString text(pid_);
  text.appendChar('-');
  text += clsName();
  text.appendChar('.');
  text += name_;
  return text;
}

TnVariableId& TnVariableId::setFromFullText(const TnString& text) {
  parseVariableFullName(text, pid_, cls_, name_);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const TnVariableId& id) {
  return out << id.shortText();
}

// The logger gets the short text, as the stream does.
TnLogger& operator<<(TnLogger& log, const TnVariableId& id) { return log << id.shortText(); }

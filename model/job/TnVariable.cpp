#include "model/job/TnVariable.h"

#include <array>
#include <cstring>

#include "core/TnCodeWords.h"

namespace {

// In the order in which a word is looked up.
constexpr std::array<TnCodeWord, 4> kScopes{{
    {TN_VARIABLE_SCOPE_HOST, "host"},
    {TN_VARIABLE_SCOPE_SCOPED, "scoped"},
    {TN_VARIABLE_SCOPE_GLOBAL, "global"},
    {TN_VARIABLE_SCOPE_JOB, "job"},
}};

bool isStop(char c, const char* stops) { return c != '\0' && std::strchr(stops, c) != nullptr; }

// The bytes from `at` up to the first of the stop bytes or the end; `at` moves past the byte
// that stopped it.
TnString takeWord(const TnString& text, int32_t& at, const char* stops) {
  const char* bytes = text.cStr();
  const int32_t start = at;
  while (at < text.length() && !isStop(bytes[at], stops)) ++at;
  TnString word(bytes + start, at - start);
  if (at < text.length()) ++at;
  return word;
}

}  // namespace

TnString variableScopeWord(int32_t cls) { return wordOfCode(kScopes, cls, "unknown"); }

int32_t variableScopeOfWord(const TnString& word) { return codeOfWord(kScopes, word, 0); }

void parseVariableFullName(const TnString& text, int32_t& pid, int32_t& cls, TnString& name) {
  int32_t at = 0;
  TnString word = takeWord(text, at, "-.");
  if (word.isInteger()) {
    pid = word.toInt();
    word = takeWord(text, at, ".");
  }
  cls = variableScopeOfWord(word);
  name = TnString(text.cStr() + at, text.length() - at);
}

TnString TnVariable::fullName() const {
  TnString text;
  if (cls_ != TN_VARIABLE_SCOPE_GLOBAL) {
    text.appendInt(pid_);
    text.appendChar('-');
  }
  text += scopeName();
  text.appendChar('.');
  text += name_;
  return text;
}

std::ostream& operator<<(std::ostream& out, const TnVariable& variable) {
  return out << variable.value();
}

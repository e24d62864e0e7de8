/*
 * Turns a callback's language name into a code through a fixed table and back, and splits its
 * trigger expression into events, keeping one event per distinct valid trigger word. It also
 * parses the ready text into word/state pairs and builds callbacks from the sections of a
 * definition file. Hash tables and lists take the heap values they accept; any value an insert or
 * append refuses is deleted at once.
 */
#include "model/job/TnCallback.h"

#include <array>

#include "config/TnConfig.h"
#include "config/TnDefinitionFile.h"
#include "core/TnCodeWords.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"
#include "core/TnTokenizer.h"
#include "model/job/TnEvent.h"
#include "model/job/TnIdText.h"

namespace {

// In the order in which a name is looked up; "unknown" is no name to look up.
constexpr std::array<TnCodeWord, 7> kLanguages{{
    {TN_LANGUAGE_PERL, "perl"},
    {TN_LANGUAGE_PYTHON, "python"},
    {TN_LANGUAGE_TCL, "tcl"},
    {TN_LANGUAGE_TARN, "tarn"},
    {TN_LANGUAGE_POST, "post"},
    {TN_LANGUAGE_MAIL, "mail"},
    {TN_LANGUAGE_DEPENDENCY, "dependency"},
}};

// Only these four bytes end a word of the ready text; any other byte belongs to the word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Stores a copy of the value under a copy of the key, replacing an equal key's value.
void keepPair(TnStringHash& table, const TnString& value, const TnString& key) {
  auto* stored = new TnString(value);
  // A refused insert leaves the copy unowned, so it is freed here.
  if (!table.insertCopy(stored, key)) delete stored;
}

}  // namespace

TnCallback& TnCallback::setLanguageName(const TnString& name) {
  // Lookup follows the table's order; a name that is not in the table gives TN_LANGUAGE_UNKNOWN.
  language_ = codeOfWord(kLanguages, name, TN_LANGUAGE_UNKNOWN);
  return *this;
}

TnString TnCallback::languageName() const { return wordOfCode(kLanguages, language_, "unknown"); }

int32_t TnCallback::pidBucket(int32_t divisor) const {
  // A negative pid means no bucket; for example, pid 17 with divisor 5 gives 2.
  return pid_ < 0 ? -1 : truncatingModulo(pid_, divisor);
}

void TnCallback::triggerEvents(TnEventList& events) const {
  TnStringList tokens;
  // The tokens can include operators and parentheses; the check below keeps only trigger texts.
  tokenizeParens(triggers_, tokens);
  TnStringHash words;
  for (int i = 0; i < tokens.count(); ++i) {
    const TnString& token = *tokens.at(i);
    // The table dedups: a trigger word used twice in the expression becomes one key with an empty
    // value.
    if (isValidTrigger(token)) keepPair(words, TnString(), token);
  }
  TnStringList keys;
  // Events come out in the table's key order, not in the order of the expression.
  words.keys(keys);
  for (int i = 0; i < keys.count(); ++i) {
    auto* event = new TnEvent(*keys.at(i));
    // The list owns each event it accepts; a refused event is deleted.
    if (!events.append(event)) delete event;
  }
}

void TnCallback::readyStates(TnStringHash& states) const {
  const char* bytes = ready_.cStr();
  const int32_t length = ready_.length();
  int32_t at = 0;
  // For "a 1 b 0" (length 7): "a" stops at 1, so the pair is a→"1" and at becomes 4; "b" stops at
  // 5, so the pair is b→"0" and at becomes 8. The default "0" yields no pair.
  while (at < length) {
    const int32_t start = at;
    while (at < length && !isBlank(bytes[at])) ++at;
    // The blank after the word, then its state byte.
    if (at + 1 >= length) return;
    keepPair(states, TnString(bytes + at + 1, 1), TnString(bytes + start, at - start));
    // Passes the blank, the state byte and the one separator byte after it.
    at += 3;
  }
}

void TnCallbackList::readDefinitionFile(const TnString& file) {
  const TnDefinitionFile definitions(file);
  TnStringList sections;
  definitions.sectionNames(sections);
  for (int i = 0; i < sections.count(); ++i) {
    const TnString& name = *sections.at(i);
    const TnConfig* section = definitions.section(name);
    // A listed section that cannot be fetched is skipped.
    if (section == nullptr) continue;
    const TnString& language = section->value(TnString("language"));
    const TnString& code = section->value(TnString("code"));
    // A section needs both a language and a code to become a callback.
    if (language.length() == 0 || code.length() == 0) continue;
    auto* callback = new TnCallback();
    // The section name serves as the trigger expression.
    callback->setTriggers(name).setCode(code).setLanguageName(language);
    const TnString& max = section->value(TnString("max"));
    // When "max" is absent, the callback keeps its default max.
    if (max.length() > 0) callback->setMax(max.toInt());
    append(callback);
  }
}

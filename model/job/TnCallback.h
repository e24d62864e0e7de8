// A piece of code that the farm runs, a post it sends or a dependency it resolves when events
// happen: its trigger expression (trigger texts among other words and parentheses), its
// language, and the ready text that records a one-byte state per trigger word; with the list a
// job holds. The forms write the fields in the order of the field table, which is not the
// order of their tags.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnTime.h"

class TnEventList;
class TnStringHash;

inline constexpr int32_t TN_LANGUAGE_PERL = 1;
inline constexpr int32_t TN_LANGUAGE_PYTHON = 2;
inline constexpr int32_t TN_LANGUAGE_TCL = 3;
inline constexpr int32_t TN_LANGUAGE_TARN = 4;
inline constexpr int32_t TN_LANGUAGE_UNKNOWN = 5;
inline constexpr int32_t TN_LANGUAGE_POST = 6;
inline constexpr int32_t TN_LANGUAGE_MAIL = 7;
inline constexpr int32_t TN_LANGUAGE_DEPENDENCY = 8;

class TnCallback : public TnRecord<TnCallback> {
 public:
  static constexpr int kTypeCode = 46;
  static constexpr const char* kTypeName = "callback";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "id", &TnCallback::id_),
        tnField(10, "pid", &TnCallback::pid_),
        tnField(3, "code", &TnCallback::code_),
        tnField(6, "triggers", &TnCallback::triggers_),
        tnField(2, "language", &TnCallback::language_),
        tnField(5, "max", &TnCallback::max_),
        tnField(4, "count", &TnCallback::count_),
        tnField(9, "user", &TnCallback::user_),
        tnField(8, "ready", &TnCallback::ready_),
        tnField(11, "lastupdate", &TnCallback::lastupdate_),
    };
  }

  int32_t id() const { return id_; }
  TnCallback& setId(int32_t n) { return storeIn(*this, id_, n); }
  int32_t pid() const { return pid_; }
  TnCallback& setPid(int32_t n) { return storeIn(*this, pid_, n); }
  int32_t count() const { return count_; }
  TnCallback& setCount(int32_t n) { return storeIn(*this, count_, n); }
  int32_t max() const { return max_; }
  TnCallback& setMax(int32_t n) { return storeIn(*this, max_, n); }
  int32_t language() const { return language_; }
  TnCallback& setLanguage(int32_t code) { return storeIn(*this, language_, code); }
  // The code of a language name, compared exactly; TN_LANGUAGE_UNKNOWN for any other name.
  TnCallback& setLanguageName(const TnString& name);
  // The language's name; "unknown" for TN_LANGUAGE_UNKNOWN and every code outside the table.
  TnString languageName() const;

  const TnString& code() const { return code_; }
  TnCallback& setCode(const TnString& text) { return storeIn(*this, code_, text); }
  const TnString& triggers() const { return triggers_; }
  TnCallback& setTriggers(const TnString& text) { return storeIn(*this, triggers_, text); }
  const TnString& user() const { return user_; }
  TnCallback& setUser(const TnString& text) { return storeIn(*this, user_, text); }
  const TnString& ready() const { return ready_; }
  TnCallback& setReady(const TnString& text) { return storeIn(*this, ready_, text); }
  const TnTime& lastupdate() const { return lastupdate_; }
  TnCallback& setLastupdate(const TnTime& time) { return storeIn(*this, lastupdate_, time); }

  // -1 for a negative pid, else pid modulo the divisor (see truncatingModulo).
  int32_t pidBucket(int32_t divisor) const;

  // Appends one event per distinct valid trigger word of the trigger expression, in the order
  // of a table of the words; the list owns them.
  void triggerEvents(TnEventList& events) const;
  // Inserts the ready text's pairs into the table: each word, up to a blank, with the one byte
  // after that blank as its state, then one separator byte is passed. A word without a blank
  // and a state byte after it gives no pair.
  void readyStates(TnStringHash& states) const;

 private:
  int32_t id_ = -1;
  int32_t pid_ = -1;
  TnString code_;
  TnString triggers_;
  // Every builder sets the language; one that has not is unknown.
  int32_t language_ = TN_LANGUAGE_UNKNOWN;
  int32_t max_ = -1;
  int32_t count_ = 0;
  TnString user_;
  TnString ready_ = "0";
  TnTime lastupdate_;
};

// A job's callbacks. It owns them; a copy owns copies of them.
class TnCallbackList : public TnTypedList<TnCallbackList, TnCallback> {
 public:
  static constexpr int kTypeCode = 47;
  static constexpr const char* kTypeName = "callback_list";

  // Appends one callback per section of the definition file with a "language" and a "code"
  // value, in the file's order: triggers the section name, the code, the language by its name,
  // and "max" when given. Other sections are skipped; a missing or unreadable file adds
  // nothing. The list is not emptied.
  void readDefinitionFile(const TnString& file);
};

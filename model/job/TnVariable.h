// A named text value that the farm keeps for jobs, with its owner, its scope and when it last
// changed; with the list a job holds and the table by name that a worker hands a running job.
// The scope decides who keeps it: job and global variables the supervisor, host and scoped ones
// the local worker. Its full name joins owner, scope word and name: 1234-job.frame, or
// global.frame without an owner.
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnHash.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnTime.h"

inline constexpr int32_t TN_VARIABLE_SCOPE_JOB = 1;
inline constexpr int32_t TN_VARIABLE_SCOPE_GLOBAL = 2;
inline constexpr int32_t TN_VARIABLE_SCOPE_HOST = 0x100;
inline constexpr int32_t TN_VARIABLE_SCOPE_SCOPED = 0x101;

// "job", "global", "host" or "scoped"; "unknown" for every other code.
TnString variableScopeWord(int32_t cls);
// The code of a scope word, compared exactly; 0 for any other word.
int32_t variableScopeOfWord(const TnString& word);
// Reads owner, scope and name from a full name: the first word up to "-" or "." is the owner
// when it is an integer (and the next word up to "." the scope word), else the scope word; the
// rest is the name. An owner the text does not give stays as it was.
void parseVariableFullName(const TnString& text, int32_t& pid, int32_t& cls, TnString& name);

class TnVariable : public TnRecord<TnVariable> {
 public:
  static constexpr int kTypeCode = 120;
  static constexpr const char* kTypeName = "variable";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "pid", &TnVariable::pid_), tnField(2, "name", &TnVariable::name_),
                      tnField(3, "value", &TnVariable::value_),
                      tnField(4, "cls", &TnVariable::cls_),
                      tnField(5, "last_update", &TnVariable::lastUpdate_)};
  }

  TnVariable() = default;
  explicit TnVariable(int32_t pid) : pid_(pid) {}
  explicit TnVariable(const TnString& value) : value_(value) {}

  int32_t pid() const { return pid_; }
  TnVariable& setPid(int32_t pid) { return storeIn(*this, pid_, pid); }
  const TnString& name() const { return name_; }
  TnVariable& setName(const TnString& name) { return storeIn(*this, name_, name); }
  TnVariable& setName(const char* bytes, int32_t count) {
    return storeBytesIn(*this, name_, bytes, count);
  }
  const TnString& value() const { return value_; }
  TnVariable& setValue(const TnString& value) { return storeIn(*this, value_, value); }
  TnVariable& setValue(const char* bytes, int32_t count) {
    return storeBytesIn(*this, value_, bytes, count);
  }
  int32_t cls() const { return cls_; }
  TnVariable& setCls(int32_t cls) { return storeIn(*this, cls_, cls); }
  const TnTime& lastUpdate() const { return lastUpdate_; }
  TnVariable& setLastUpdate(const TnTime& time) { return storeIn(*this, lastUpdate_, time); }

  TnString scopeName() const { return variableScopeWord(cls_); }
  TnVariable& setScopeName(const TnString& word) {
    return storeIn(*this, cls_, variableScopeOfWord(word));
  }

  // Owner in decimal, "-", scope word, "." and name; for the global scope "global." and name.
  TnString fullName() const;
  // See parseVariableFullName.
  TnVariable& parseFullName(const TnString& text) {
    parseVariableFullName(text, pid_, cls_, name_);
    return *this;
  }

 private:
  int32_t pid_ = -1;
  TnString name_;
  TnString value_;
  int32_t cls_ = 0;
  TnTime lastUpdate_;
};

// Writes the value text alone.
std::ostream& operator<<(std::ostream& out, const TnVariable& variable);

// A job's variables. It owns them; a copy owns copies of them.
class TnVariableList : public TnTypedList<TnVariableList, TnVariable> {
 public:
  static constexpr int kTypeCode = 121;
  static constexpr const char* kTypeName = "variable_list";
};

// Variables by name, as a worker hands them to a running job. It owns its keys and variables.
class TnVariableHash : public TnTypedHash<TnVariableHash, TnVariable> {
 public:
  static constexpr int kTypeCode = 122;
  static constexpr const char* kTypeName = "variable_hash";
};

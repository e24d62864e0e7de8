// Names one farm variable without its value: the job it belongs to (pid), its scope and its
// name; with the list of such names that variable requests carry. Two texts name it: the short
// text, 1234_frame, and the full text, 1234-job.frame.
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

class TnLogger;

class TnVariableId : public TnRecord<TnVariableId> {
 public:
  static constexpr int kTypeCode = 130;
  static constexpr const char* kTypeName = "variable_id";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "pid", &TnVariableId::pid_),
                      tnField(2, "name", &TnVariableId::name_),
                      tnField(3, "cls", &TnVariableId::cls_)};
  }

  TnVariableId() = default;
  explicit TnVariableId(int32_t pid) : pid_(pid) {}
  TnVariableId(int32_t pid, const TnString& name) : pid_(pid), name_(name) {}
  // A short text read into a default id.
  explicit TnVariableId(const TnString& shortText) { setFromShortText(shortText); }

  int32_t pid() const { return pid_; }
  TnVariableId& setPid(int32_t pid) {
    pid_ = pid;
    return *this;
  }
  const TnString& name() const { return name_; }
  TnVariableId& setName(const TnString& name) {
    name_ = name;
    return *this;
  }
  int32_t cls() const { return cls_; }
  TnVariableId& setCls(int32_t cls) {
    cls_ = cls;
    return *this;
  }
  // The scope words of variables: "job", "global", "host", "scoped", else "unknown" (0).
  TnString clsName() const;
  TnVariableId& setClsFromName(const TnString& name);

  // The pid, then "_" and the name when the name sorts at or after "0" (a name that begins with
  // a blank, "-" or "." is left out).
  TnString shortText() const;
  // The bytes before the first "_" give the pid (atoi rules); the bytes after it are appended to
  // the name. Without "_" the whole text gives the pid and the name stays.
  TnVariableId& setFromShortText(const TnString& text);
  // The pid, "-", the scope word, "." and the name, whatever they are.
  TnString fullText() const;
  // Owner, scope and name from a full text; a pid the text does not give stays as it was.
  TnVariableId& setFromFullText(const TnString& text);

 private:
  int32_t pid_ = -1;
  TnString name_;
  int32_t cls_ = 0;
};

// Both write the short text.
std::ostream& operator<<(std::ostream& out, const TnVariableId& id);
TnLogger& operator<<(TnLogger& log, const TnVariableId& id);

// Variable ids in order. It owns them; a copy owns copies of them.
class TnVariableIdList : public TnTypedList<TnVariableIdList, TnVariableId> {
 public:
  static constexpr int kTypeCode = 131;
  static constexpr const char* kTypeName = "variable_id_list";
};

// Names a work item of a job by the item's name (and, when given, its number), and the list of
// such names that commands carry. Text form: 12:render_01, or 12 without a name.
#pragma once

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

class TnLogger;

class TnWorkId : public TnRecord<TnWorkId> {
 public:
  static constexpr int kTypeCode = 59;
  static constexpr const char* kTypeName = "work_id";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "id", &TnWorkId::id_), tnField(2, "name", &TnWorkId::name_),
                      tnField(3, "work_id", &TnWorkId::workId_)};
  }

  TnWorkId() = default;
  explicit TnWorkId(int32_t id) : id_(id) {}
  TnWorkId(int32_t id, const TnString& name) : id_(id), name_(name) {}
  // The text form: see `parse`.
  explicit TnWorkId(const TnString& text) { parse(text); }

  int32_t id() const { return id_; }
  TnWorkId& setId(int32_t id) {
    id_ = id;
    return *this;
  }
  int32_t workId() const { return workId_; }
  TnWorkId& setWorkId(int32_t workId) {
    workId_ = workId;
    return *this;
  }
  const TnString& name() const { return name_; }
  TnWorkId& setName(const TnString& name) {
    name_ = name;
    return *this;
  }

  // The id; then ":" and the name when there is one. The record's whole text document
  // (TnPack::toText), which this hides, is reached through the TnPack.
  TnString toText() const;

 private:
  // The bytes before the first ":" give the id (atoi rules); every byte after it, further colons
  // included, is appended to the name.
  void parse(const TnString& text);

  int32_t id_ = -1;
  TnString name_;
  int32_t workId_ = -1;
};

// Both write `toText`.
std::ostream& operator<<(std::ostream& out, const TnWorkId& id);
TnLogger& operator<<(TnLogger& log, const TnWorkId& id);

class TnWorkIdList : public TnTypedList<TnWorkIdList, TnWorkId> {
 public:
  static constexpr int kTypeCode = 60;
  static constexpr const char* kTypeName = "work_id_list";
};

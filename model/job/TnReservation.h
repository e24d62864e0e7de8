// How much of one farm resource a job needs while it runs: the resource's kind and name, a count
// of units, and how many units it may take beyond the count (the maximum). A job carries its
// reservations as one comma list of reservation texts in its "reservations" field; the list
// and the table by key read and write that text, and workers and supervisors check it against
// their resource tables.
//
// A reservation text is the kind word, "." and the name (the key, host.processors), then for
// the kinds host to scopedlicense "=" and the count, followed by "+" (maximum -1: the whole
// resource), "*" (-2: the whole resource, while nobody else uses any of it) or "-n" (up to n).
// An unlimited resource writes its key alone; an unknown kind writes "unknown" behind the name.
// So host.processors=2-4, host.processors=1*, global.licenses=3, unlimited.scratch.
//
// Reading is lenient and never fails: any text gives a defined reservation. A kind word is
// compared exactly ("HOST" is unknown), numbers read as atoi does, only the host kind reads a
// maximum ("all" stands for 1*), and what a text leaves out keeps its value.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnHash.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnResourceKind.h"
#include "model/job/TnSetters.h"

class TnReservation : public TnRecord<TnReservation> {
 public:
  static constexpr int kTypeCode = 27;
  static constexpr const char* kTypeName = "reservation";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "name", &TnReservation::name_), tnField(2, "count", &TnReservation::count_),
        tnField(3, "cls", &TnReservation::kind_), tnField(4, "maximum", &TnReservation::maximum_)};
  }

  // Maxima with a meaning of their own; a positive maximum takes what is free up to it.
  static constexpr int32_t kTakeExactly = 0;
  static constexpr int32_t kTakeWhole = -1;
  static constexpr int32_t kTakeWholeAlone = -2;

  // No name, count 1, kind 0 (unknown), maximum 0.
  TnReservation() = default;
  TnReservation(int32_t kind, const TnString& name, int32_t count);
  // A default reservation with the text read into it.
  explicit TnReservation(const TnString& text);

  const TnString& name() const { return name_; }
  TnReservation& setName(const TnString& name) { return storeIn(*this, name_, name); }
  // A count of 0 or less empties the name.
  TnReservation& setName(const char* bytes, int32_t count) {
    return storeBytesIn(*this, name_, bytes, count);
  }
  int32_t count() const { return count_; }
  TnReservation& setCount(int32_t count) { return storeIn(*this, count_, count); }
  int32_t kind() const { return kind_; }
  TnReservation& setKind(int32_t kind) { return storeIn(*this, kind_, kind); }
  int32_t maximum() const { return maximum_; }
  TnReservation& setMaximum(int32_t maximum) { return storeIn(*this, maximum_, maximum); }

  TnString kindName() const { return resourceKindWord(kind_); }
  TnReservation& setKindName(const TnString& word);

  // The kind word, "." and the name.
  TnString key() const;
  // Kind and name from a key text: the kind word ends at the first "." (without one, the whole
  // text is the word and the name is empty). Count and maximum stay.
  TnReservation& parseKey(const TnString& key);

  TnString toText() const;
  // Reads a reservation text into this reservation; an empty text changes nothing.
  TnReservation& parse(const TnString& text);

  // Kinds a host holds itself: host, scoped and scopedlicense.
  bool isHostKind() const;
  // The kinds global, scoped, license and scopedlicense.
  bool kindInRange3To6() const;

 private:
  void readHostAmount(const TnStringList& tokens);

  TnString name_;
  int32_t count_ = 1;
  int32_t kind_ = 0;
  int32_t maximum_ = kTakeExactly;
};

// A job's reservations in order, as a comma list names them. It owns its reservations.
class TnReservationList : public TnTypedList<TnReservationList, TnReservation> {
 public:
  static constexpr int kTypeCode = 28;
  static constexpr const char* kTypeName = "reservation_list";

  // The reservation texts joined by "," (no blanks); "" for an empty list.
  TnString text() const;
  // Replaces the reservations by those of a comma list (quoted and braced parts kept whole,
  // pieces trimmed, empty inner pieces read as default reservations).
  void parseText(const TnString& text);
};

// Reservations by key (host.processors). It owns its keys and reservations; a later
// reservation of a key replaces the earlier one.
class TnReservationHash : public TnTypedHash<TnReservationHash, TnReservation> {
 public:
  static constexpr int kTypeCode = 68;
  static constexpr const char* kTypeName = "reservation_hash";

  using TnHash<TnReservation>::insert;
  // Stores the reservation, which the table owns from now on (it is deleted when it cannot be
  // stored), under a copy of the key.
  bool insert(TnReservation* reservation, const TnString& key);

  // The reservation texts in slot order, joined by ","; "" for an empty table.
  TnString toText() const;
  // Replaces the entries by the reservations of a comma list, each under its own key.
  void parse(const TnString& text);
};

// True when a job's reservation text asks for at least two host processors: the reservation
// under host.processors counts 2 or more.
bool reservesMultipleProcessors(const TnString& reservations);

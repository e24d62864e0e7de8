// What every setter of the job's records does: store the value unchecked and give back the
// record, so that calls chain.
#pragma once

#include <cstdint>

#include "core/TnString.h"

template <class Record, class Member, class Value>
Record& storeIn(Record& record, Member& member, const Value& value) {
  member = value;
  return record;
}

// The string's byte assignment: a count of 0 or less empties it.
template <class Record>
Record& storeBytesIn(Record& record, TnString& member, const char* bytes, int32_t count) {
  member.assign(bytes, count);
  return record;
}

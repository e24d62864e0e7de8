// Field tables and type lists that the compiler refuses. As it stands the file builds; with
// TN_FAULT set to a number, the fault of that number is added and the build must fail with its
// message (see tests/CMakeLists.txt). Not part of any test executable.
#include <cstdint>
#include <tuple>

#include "core/TnObjectFactory.h"
#include "core/TnRecord.h"
#include "core/TnStringList.h"

#ifndef TN_FAULT
#define TN_FAULT 0
#endif

namespace {

struct Nested : TnRecord<Nested> {
  static constexpr int kTypeCode = 201;
  static constexpr const char* kTypeName = "nested";
  static constexpr auto fields() { return std::tuple{}; }
};

// A tag shared by fields of other kinds, and by nested records told apart by type code.
struct Sound : TnRecord<Sound> {
  static constexpr int kTypeCode = 202;
  static constexpr const char* kTypeName = "sound";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "count", &Sound::count), tnField(1, "name", &Sound::name),
                      tnFieldByTypeCode(2, "nested", &Sound::nested),
                      tnFieldByTypeCode(2, "strings", &Sound::strings)};
  }
  int32_t count = 0;
  TnString name;
  Nested nested;
  TnStringList strings;
};

// A derived record may take over a tag of its base.
struct Derived : TnRecord<Derived, Sound> {
  static constexpr int kTypeCode = 203;
  static constexpr const char* kTypeName = "derived";
  static constexpr auto fields() { return std::tuple{tnField(1, "total", &Derived::total)}; }
  int32_t total = 0;
};

#if TN_FAULT == 1
struct RepeatedTag : TnRecord<RepeatedTag> {
  static constexpr int kTypeCode = 204;
  static constexpr const char* kTypeName = "repeated_tag";
  static constexpr auto fields() {
    return std::tuple{tnField(3, "a", &RepeatedTag::a), tnField(3, "b", &RepeatedTag::b)};
  }
  int32_t a = 0;
  int32_t b = 0;
};
const TnBytes fault = RepeatedTag().toBinary();
#elif TN_FAULT == 2
struct RepeatedName : TnRecord<RepeatedName> {
  static constexpr int kTypeCode = 204;
  static constexpr const char* kTypeName = "repeated_name";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "a", &RepeatedName::a), tnField(2, "a", &RepeatedName::b)};
  }
  int32_t a = 0;
  TnString b;
};
const TnBytes fault = RepeatedName().toBinary();
#elif TN_FAULT == 3
// Told apart by type code only when the codes differ.
struct SameCodes : TnRecord<SameCodes> {
  static constexpr int kTypeCode = 204;
  static constexpr const char* kTypeName = "same_codes";
  static constexpr auto fields() {
    return std::tuple{tnFieldByTypeCode(2, "a", &SameCodes::a),
                      tnFieldByTypeCode(2, "b", &SameCodes::b)};
  }
  Nested a;
  Nested b;
};
const TnBytes fault = SameCodes().toBinary();
#elif TN_FAULT == 4
struct NoCode : TnRecord<NoCode> {
  static constexpr int kTypeCode = 0;
  static constexpr const char* kTypeName = "no_code";
  static constexpr auto fields() { return std::tuple{}; }
};
const TnBytes fault = NoCode().toBinary();
#elif TN_FAULT == 5
struct OutOfRange : TnRecord<OutOfRange> {
  static constexpr int kTypeCode = kMaxTypeCode;
  static constexpr const char* kTypeName = "out_of_range";
  static constexpr auto fields() { return std::tuple{}; }
};
const TnTypeList<Sound, OutOfRange> fault;
#elif TN_FAULT == 6
struct SameAsSound : TnRecord<SameAsSound> {
  static constexpr int kTypeCode = Sound::kTypeCode;
  static constexpr const char* kTypeName = "same_as_sound";
  static constexpr auto fields() { return std::tuple{}; }
};
const TnTypeList<Nested, Sound, SameAsSound> fault;
#elif TN_FAULT == 7
// Two layers' lists that are sound alone but not together.
const TnJoinedTypeList<TnTypeList<Nested, Sound>, TnTypeList<Derived, Nested>> fault;
#endif

}  // namespace

void buildSoundRecords(TnTypeTable& table) {
  const TnBytes sound = Sound().toBinary();
  const TnBytes derived = Derived().toText();
  table.enter(TnJoinedTypeList<TnTypeList<Nested, Sound>, TnTypeList<Derived>>{});
}

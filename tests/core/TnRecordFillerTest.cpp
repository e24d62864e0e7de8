/*
 * Checks that TnRecordFiller gives every field of a record a value of its own and that the filled
 * record survives both the binary and the text form. TnEveryKind declares one field of each kind
 * the filler handles, with defaults that are not all zero, so a field the filler skipped would
 * still equal its default. Reading the packed bytes and the text back into fresh records and
 * comparing their packed forms shows that both forms carry every filled value. The second test
 * fills a single field by its position and checks the helpers that count and name the fillable
 * fields.
 */
#include "support/TnRecordFiller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "core/TnIntHash.h"
#include "core/TnStringList.h"
#include "support/TnFormTesting.h"

namespace {

// There are only two enumerators and kDark is the default in TnEveryKind, so the filled shade can
// pass its check only as kNone.
enum class TnShade : int32_t { kNone = 0, kDark = 1 };

// A nested record with one string field, so that filling reaches into a record field and into each
// element of a typed list.
struct TnLeaf : TnRecord<TnLeaf> {
  static constexpr int kTypeCode = 920;
  static constexpr const char* kTypeName = "leaf";
  static constexpr auto fields() { return std::tuple{tnField(1, "name", &TnLeaf::name)}; }
  TnString name;
};

class TnLeafList : public TnTypedList<TnLeafList, TnLeaf> {
 public:
  static constexpr int kTypeCode = 921;
  static constexpr const char* kTypeName = "leaf_list";
};

// A field of every kind the filler knows, with defaults that are not all zero.
struct TnEveryKind : TnRecord<TnEveryKind> {
  static constexpr int kTypeCode = 922;
  static constexpr const char* kTypeName = "every_kind";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "count", &TnEveryKind::count),   tnField(2, "grade", &TnEveryKind::grade),
        tnField(3, "active", &TnEveryKind::active), tnField(4, "ratio", &TnEveryKind::ratio),
        tnField(5, "shade", &TnEveryKind::shade),   tnField(6, "name", &TnEveryKind::name),
        tnField(7, "leaf", &TnEveryKind::leaf),     tnField(8, "leaves", &TnEveryKind::leaves),
        tnField(9, "words", &TnEveryKind::words),   tnField(10, "numbers", &TnEveryKind::numbers),
        tnField(11, "other", &TnEveryKind::other)};
  }
  int32_t count = 1001;
  char grade = 'a';
  bool active = true;
  float ratio = 0.5f;
  TnShade shade = TnShade::kDark;
  TnString name = "value_6";
  TnLeaf leaf;
  TnLeafList leaves;
  TnStringList words;
  TnIntHash numbers;
  // A second int32 field with a different default; it lets the test show that two fields of the
  // same type get different values rather than one fixed value per type.
  int32_t other = -1;
};

TEST(TnRecordFiller, EveryFieldGetsAValueOfItsOwnThatBothFormsCarry) {
  TnEveryKind filled;
  TnRecordFiller filler;
  filler.fillRecord(filled);
  const TnEveryKind defaults;
  EXPECT_NE(filled.count, defaults.count);
  // The filler must not hand the same number to every int32 field.
  EXPECT_NE(filled.count, filled.other);
  EXPECT_NE(filled.grade, defaults.grade);
  EXPECT_NE(filled.active, defaults.active);
  EXPECT_NE(filled.ratio, defaults.ratio);
  EXPECT_NE(filled.shade, defaults.shade);
  EXPECT_NE(str(filled.name), str(defaults.name));
  EXPECT_GT(filled.leaf.name.length(), 0);
  // ASSERT rather than EXPECT, because both elements are read on the next line.
  ASSERT_EQ(filled.leaves.count(), 2);
  EXPECT_NE(str(filled.leaves.at(0)->name), str(filled.leaves.at(1)->name));
  EXPECT_EQ(filled.words.count(), 2);
  EXPECT_EQ(filled.numbers.count(), 1);

  TnEveryKind fromBinary;
  // Comparing packed forms checks every field at once, including the nested record, the list and
  // the hash.
  ASSERT_EQ(readBinary(fromBinary, packed(filled)), kReadOk);
  EXPECT_EQ(packed(fromBinary), packed(filled));
  TnEveryKind fromText;
  ASSERT_EQ(readRecordText(fromText, textOf(filled)), kReadOk);
  EXPECT_EQ(packed(fromText), packed(filled));
}

TEST(TnRecordFiller, OneFieldAtATime) {
  TnEveryKind record;
  TnRecordFiller filler;
  // The template argument is the position in the fields() tuple, counted from zero, not the field
  // number: position 7 is the field numbered 8, "leaves", as the name check below confirms.
  filler.fillField<7>(record);
  EXPECT_EQ(record.leaves.count(), 2);
  EXPECT_EQ(record.count, TnEveryKind().count);
  // Eleven entries in the fields() tuple.
  EXPECT_EQ(tnFilledFieldCount<TnEveryKind>(), 11u);
  EXPECT_EQ((tnFilledFieldName<TnEveryKind, 7>()), "leaves");
  // A type with no fields() tuple, such as a string list, counts as one fillable field.
  EXPECT_EQ(tnFilledFieldCount<TnStringList>(), 1u);
}

}  // namespace

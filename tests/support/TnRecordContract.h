// The tests every record the object factory builds must pass, walked over a layer's list of
// types: the factory builds it under its code and name; every field of its table changes both
// forms; the binary form and the text form read back, into a record from the factory, to the
// same bytes; copies carry every field. A layer's test executable instantiates them for its own
// list, once:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Core, TnRecordContract, TnTestTypes<TnCoreTypes>,
//                                  TnRecordTypeNames);
//
// A record is covered by its factory line alone; its own tests hold only what is its own.
//
// Records that travel only inside others have their own suite, support/TnNestedRecordContract.h.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/TnObjectFactory.h"
#include "support/TnFormTesting.h"
#include "support/TnRecordFiller.h"

// The types of a layer's list as GoogleTest takes them.
template <class List>
struct TnTestTypeList;
template <class... Records>
struct TnTestTypeList<TnTypeList<Records...>> {
  using type = testing::Types<Records...>;
};
template <class List>
using TnTestTypes = typename TnTestTypeList<List>::type;

// Each test is named after the record's type name.
struct TnRecordTypeNames {
  template <class R>
  static std::string GetName(int) {
    return R::kTypeName;
  }
};

template <class R>
R filledRecord() {
  R record;
  TnRecordFiller filler;
  filler.fillRecord(record);
  return record;
}

// A record whose copies take only some of its fields, as its own type says, sets this to false
// next to its own tests, which cover what its copies take.
template <class R>
inline constexpr bool kTnCopiesEveryField = true;

// A new record of the type, built by the factory.
template <class R>
std::unique_ptr<TnPack> madeByFactory() {
  return std::unique_ptr<TnPack>(createObject(R::kTypeCode));
}

template <class R, std::size_t... I>
void expectEveryFieldChangesTheForms(std::index_sequence<I...>) {
  const std::vector<unsigned char> defaultBytes = packed(R());
  const std::string defaultText = textOf(R());
  auto expectChanged = [&](auto index) {
    constexpr std::size_t kField = decltype(index)::value;
    R record;
    TnRecordFiller filler;
    filler.fillField<kField>(record);
    EXPECT_NE(packed(record), defaultBytes) << tnFilledFieldName<R, kField>();
    EXPECT_NE(textOf(record), defaultText) << tnFilledFieldName<R, kField>();
  };
  (expectChanged(std::integral_constant<std::size_t, I>{}), ...);
}

template <class R>
class TnRecordContract : public testing::Test {};

TYPED_TEST_SUITE_P(TnRecordContract);

TYPED_TEST_P(TnRecordContract, FactoryBuildsItUnderItsCodeAndName) {
  const std::unique_ptr<TnPack> made = madeByFactory<TypeParam>();
  ASSERT_NE(dynamic_cast<TypeParam*>(made.get()), nullptr);
  EXPECT_EQ(made->typeCode(), TypeParam::kTypeCode);
  TnString name;
  EXPECT_STREQ(made->typeName(name).cStr(), TypeParam::kTypeName);
}

TYPED_TEST_P(TnRecordContract, EveryFieldChangesBothForms) {
  expectEveryFieldChangesTheForms<TypeParam>(
      std::make_index_sequence<tnFilledFieldCount<TypeParam>()>{});
}

TYPED_TEST_P(TnRecordContract, BinaryFormReadsBackToTheSameBytes) {
  const TypeParam filled = filledRecord<TypeParam>();
  const std::vector<unsigned char> bytes = packed(filled);
  const std::unique_ptr<TnPack> back = madeByFactory<TypeParam>();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(readBinary(*back, bytes), kReadOk);
  EXPECT_EQ(packed(*back), bytes);
}

TYPED_TEST_P(TnRecordContract, TextFormReadsBackToTheSameBytes) {
  const TypeParam filled = filledRecord<TypeParam>();
  const std::unique_ptr<TnPack> back = madeByFactory<TypeParam>();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(readRecordText(*back, textOf(filled)), kReadOk);
  EXPECT_EQ(packed(*back), packed(filled));
}

TYPED_TEST_P(TnRecordContract, CopiesCarryEveryField) {
  if constexpr (!kTnCopiesEveryField<TypeParam>) {
    GTEST_SKIP() << "its copies take some fields only; its own tests cover them";
  }
  const TypeParam filled = filledRecord<TypeParam>();
  const TypeParam copy(filled);
  EXPECT_EQ(packed(copy), packed(filled));
  TypeParam assigned;
  assigned = filled;
  EXPECT_EQ(packed(assigned), packed(filled));
}

REGISTER_TYPED_TEST_SUITE_P(TnRecordContract, FactoryBuildsItUnderItsCodeAndName,
                            EveryFieldChangesBothForms, BinaryFormReadsBackToTheSameBytes,
                            TextFormReadsBackToTheSameBytes, CopiesCarryEveryField);

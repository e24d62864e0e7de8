// The round trips and copies of records that travel only inside others, which the factory does
// not build: a record filled in every field reads back from both forms to the same bytes, and a
// copy carries every field. A layer instantiates it for its nested records, once:
//
//   using TnNestedJobRecords = testing::Types<TnStatus, TnSubjobList>;
//   INSTANTIATE_TYPED_TEST_SUITE_P(JobNested, TnNestedRecordContract, TnNestedJobRecords,
//                                  TnRecordTypeNames);
//
// It lives apart from the factory's suite so that a layer without nested records includes no
// suite it leaves uninstantiated.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/TnFormTesting.h"
#include "support/TnRecordContract.h"

template <class R>
class TnNestedRecordContract : public testing::Test {};

TYPED_TEST_SUITE_P(TnNestedRecordContract);

TYPED_TEST_P(TnNestedRecordContract, BothFormsAndCopiesCarryEveryField) {
  const TypeParam filled = filledRecord<TypeParam>();
  const std::vector<unsigned char> bytes = packed(filled);
  EXPECT_NE(bytes, packed(TypeParam()));
  TypeParam fromBinary;
  ASSERT_EQ(readBinary(fromBinary, bytes), kReadOk);
  EXPECT_EQ(packed(fromBinary), bytes);
  TypeParam fromText;
  ASSERT_EQ(readRecordText(fromText, textOf(filled)), kReadOk);
  EXPECT_EQ(packed(fromText), bytes);
  const TypeParam copy(filled);
  EXPECT_EQ(packed(copy), bytes);
}

REGISTER_TYPED_TEST_SUITE_P(TnNestedRecordContract, BothFormsAndCopiesCarryEveryField);

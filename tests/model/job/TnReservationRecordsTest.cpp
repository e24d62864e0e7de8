// The reservation list, which the object factory builds, passes the shared record tests; the
// reservation and the table by key, which travel only inside other records, pass the same round
// trips.
#include "model/job/TnReservationTypes.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Reservation, TnRecordContract, TnTestTypes<TnReservationTypes>,
                               TnRecordTypeNames);

namespace {

template <class R>
class TnNestedReservationRecord : public testing::Test {};

using TnNestedReservationRecords = testing::Types<TnReservation, TnReservationHash>;
TYPED_TEST_SUITE(TnNestedReservationRecord, TnNestedReservationRecords, TnRecordTypeNames);

TYPED_TEST(TnNestedReservationRecord, BothFormsAndCopiesCarryEveryField) {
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
  TypeParam assigned;
  assigned = filled;
  EXPECT_EQ(packed(assigned), bytes);
  TnString name;
  EXPECT_STREQ(filled.typeName(name).cStr(), TypeParam::kTypeName);
  EXPECT_EQ(filled.typeCode(), TypeParam::kTypeCode);
}

}  // namespace

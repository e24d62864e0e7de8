// Every record of the job layer's factory list passes the shared record tests; the records that
// travel only inside others pass the same round trips.
#include "model/job/TnJobTypes.h"
#include "model/job/TnReservation.h"
#include "support/TnRecordContract.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Job, TnRecordContract, TnTestTypes<TnJobTypes>, TnRecordTypeNames);

namespace {

template <class R>
class TnNestedJobRecord : public testing::Test {};

using TnNestedJobRecords = testing::Types<TnStatus, TnSubjobList, TnCallback, TnWorkHash,
                                          TnVariableHash, TnReservation, TnReservationHash>;
TYPED_TEST_SUITE(TnNestedJobRecord, TnNestedJobRecords, TnRecordTypeNames);

TYPED_TEST(TnNestedJobRecord, BothFormsAndCopiesCarryEveryField) {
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

}  // namespace

// Every record of the job layer's factory list passes the shared record tests; the records that
// travel only inside others pass the same round trips.
#include "model/job/TnJobTypes.h"
#include "model/job/TnReservation.h"
#include "support/TnNestedRecordContract.h"
#include "support/TnRecordContract.h"

#include <string>

// An assignment's copies, and so those of its list, leave its work and variable tables and its
// start time alone (TnJobSideRecordsTest.cpp).
template <>
inline constexpr bool kTnCopiesEveryField<TnAssignment> = false;
template <>
inline constexpr bool kTnCopiesEveryField<TnAssignmentList> = false;

INSTANTIATE_TYPED_TEST_SUITE_P(Job, TnRecordContract, TnTestTypes<TnJobTypes>, TnRecordTypeNames);

using TnNestedJobRecords =
    testing::Types<TnStatus, TnSubjobList, TnCallback, TnWorkHash, TnVariableHash, TnReservation,
                   TnReservationHash, TnField, TnFieldList, TnFilter, TnJobStats, TnFault,
                   TnFaultList, TnJobLink, TnJobLinkList, TnJobNode, TnJobNodeList, TnJobLabelHash>;
INSTANTIATE_TYPED_TEST_SUITE_P(JobNested, TnNestedRecordContract, TnNestedJobRecords,
                               TnRecordTypeNames);

namespace {

// The lists a job holds and those that requests hold: a new one is the count 0 alone, and a
// filled one assigned to itself stays as it was.
template <class L>
class TnJobLayerList : public testing::Test {};

using TnJobLayerLists =
    testing::Types<TnSubjobList, TnWorkList, TnCallbackList, TnVariableList, TnJobList, TnFieldList,
                   TnFilterList, TnWorkIdList, TnCallbackIdList, TnJobIdList>;
TYPED_TEST_SUITE(TnJobLayerList, TnJobLayerLists, TnRecordTypeNames);

TYPED_TEST(TnJobLayerList, EmptyFormsAndSelfAssignment) {
  EXPECT_EQ(packed(TypeParam()), hex("00000001 0001 0001 00000000"));
  EXPECT_EQ(textOf(TypeParam()), std::string("<version>1</version>\n<object type = '") +
                                     TypeParam::kTypeName + "'>\n</object>");
  TypeParam list = filledRecord<TypeParam>();
  const std::vector<unsigned char> bytes = packed(list);
  ASSERT_GT(list.count(), 0);
  const TypeParam& same = list;
  list = same;
  list.copyFrom(same);
  EXPECT_EQ(packed(list), bytes);
}

}  // namespace

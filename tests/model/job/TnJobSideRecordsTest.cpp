// What is the job-side records' own: the assignment's partial copy, the statistics line and
// maxima, the report's field order and the fault's two lists under one tag.
#include <gtest/gtest.h>

#include <string>

#include "core/TnWriter.h"
#include "model/job/TnAssignment.h"
#include "model/job/TnFault.h"
#include "model/job/TnJobStats.h"
#include "model/job/TnReport.h"
#include "support/TnFormTesting.h"

namespace {

// A non-default value in every member, including the tables, start time, host and extras that
// copies leave out; the extra flag is 0 so that a copy's 1 shows it was not taken.
TnAssignment fullAssignment() {
  TnAssignment assignment;
  assignment.job().setId(12).setName("render");
  assignment.subjob().setId(3);
  assignment.setProcId(100).setThreadId(7).setOutpos(10).setErrpos(20);
  assignment.setOutstartpos(1).setErrstartpos(2).setDevelop(true);
  assignment.setStats(TnJobStats().setThreads(4));
  assignment.setServerAddress(TnAddress(TnString("10.0.0.5")));
  assignment.work().insertCopy(new TnWork(), "frame_1");
  assignment.variable().insertCopy(new TnVariable(), "v");
  assignment.timeStart().setValue(500);
  assignment.setHost("node07").setExtraInt1(5).setExtraFlag1(0);
  return assignment;
}

// The copy takes the job, subjob, ids, four log positions, develop flag, statistics and server
// address; the tables, start time, host and extras stay as a new assignment has them.
TEST(TnAssignment, CopiesTakeTheRunNotItsTables) {
  const TnAssignment source = fullAssignment();
  const TnAssignment copy(source);
  EXPECT_EQ(copy.job().id(), 12);
  EXPECT_EQ(str(copy.job().name()), "render");
  EXPECT_EQ(copy.subjob().id(), 3);
  EXPECT_EQ(copy.procId(), 100);
  EXPECT_EQ(copy.threadId(), 7);
  EXPECT_EQ(copy.outpos(), 10);
  EXPECT_EQ(copy.errpos(), 20);
  EXPECT_EQ(copy.outstartpos(), 1);
  EXPECT_EQ(copy.errstartpos(), 2);
  EXPECT_TRUE(copy.develop());
  EXPECT_EQ(copy.stats().threads(), 4);
  EXPECT_EQ(copy.serverAddress().value(), source.serverAddress().value());
  EXPECT_EQ(copy.work().count(), 0);
  EXPECT_EQ(copy.variable().count(), 0);
  EXPECT_EQ(copy.timeStart().value(), 0);
  EXPECT_EQ(str(copy.host()), "");
  EXPECT_EQ(copy.extraInt1(), 0);
  EXPECT_EQ(copy.extraFlag1(), 1);

  // Assigned, the receiver keeps its own tables and start time.
  TnAssignment assigned;
  assigned.work().insertCopy(new TnWork(), "mine");
  assigned.timeStart().setValue(7);
  assigned = source;
  EXPECT_EQ(assigned.procId(), 100);
  EXPECT_EQ(assigned.work().count(), 1);
  // The entry is found by its key, so the table is the receiver's own and not a same-sized one.
  EXPECT_NE(assigned.work().find("mine"), nullptr);
  EXPECT_EQ(assigned.timeStart().value(), 7);
}

// Unlike copies, both forms carry the tables and the start time; the host is not among the
// fourteen fields and reads back empty.
TEST(TnAssignment, BothFormsCarryAllFourteenFields) {
  const TnAssignment source = fullAssignment();
  TnAssignment fromBinary;
  ASSERT_EQ(readBinary(fromBinary, packed(source)), kReadOk);
  TnAssignment fromText;
  ASSERT_EQ(readRecordText(fromText, textOf(source)), kReadOk);
  for (const TnAssignment* read : {&fromBinary, &fromText}) {
    EXPECT_EQ(packed(*read), packed(source));
    EXPECT_EQ(read->work().count(), 1);
    EXPECT_EQ(read->timeStart().value(), 500);
    EXPECT_EQ(str(read->host()), "");
    // The path map was never set, so its text must read back as long as a default one's.
    EXPECT_EQ(read->pathmap().toText().length(), TnPathmap().toText().length());
  }
  EXPECT_NE(textOf(source).find("<develop>1</develop>"), std::string::npos);
}

// The line: the ids joined by a dot, then start, end and the span 220 - 100 = 120, each as
// bracketed text and raw number, then host, threads, memory and swap, tab separated.
TEST(TnJobStats, DumpLineAndMaxima) {
  TnJobStats stats;
  stats.setJobId(12).setSubId(3).setStart(TnTime(100)).setEnd(TnTime(220)).setHost("node07");
  stats.setThreads(2).setMaxMemory(300).setMaxSwap(40);
  const std::string expected = "12.3\tstart: [" + str(TnTime(100).text()) + "] 100\tend: [" +
                               str(TnTime(220).text()) + "] 220\ttime: [" +
                               str(TnTime(120).durationText()) +
                               "] 120\thost: node07\tthread: 2\tmem: 300\tswap: 40\n";
  EXPECT_EQ(str(stats.dump()), expected);
  EXPECT_EQ(str(TnTime(120).durationText()), "2.0 m");

  TnJobStats other;
  other.setThreads(1).setMaxMemory(500).setMaxSwap(10).setJobId(99);
  // Each maximum takes the larger value: threads stay 2, memory rises to 500, swap stays 40; the
  // other record's job id 99 is not taken.
  stats.keepMaxima(other);
  EXPECT_EQ(stats.threads(), 2);
  EXPECT_EQ(stats.maxMemory(), 500);
  EXPECT_EQ(stats.maxSwap(), 40);
  EXPECT_EQ(stats.jobId(), 12);

  // A span past 32 bits saturates.
  stats.setStart(TnTime(INT32_MIN)).setEnd(TnTime(INT32_MAX));
  // INT32_MIN to INT32_MAX spans 4294967295, so the number printed is the largest 32-bit value.
  EXPECT_NE(str(stats.dump()).find("] 2147483647\thost"), std::string::npos);
}

TEST(TnReport, SubjobComesFirstInTheBinaryForm) {
  TnReport report;
  report.outLog().setData("out");
  // The tag 2 field is written before tag 1, and the text keeps the same order.
  EXPECT_EQ(fieldTags(packedFields(report)), (std::vector<int>{2, 1, 3, 4}));
  const std::string text = textOf(report);
  EXPECT_LT(text.find("<subjob"), text.find("<job_stats"));
}

TnFault faultWithBothLists() {
  TnFault fault;
  fault.error().setNumber(2053).setValue("ID", "7");
  fault.jobIdList().append(new TnJobId(12, 3));
  fault.workIdList().append(new TnWorkId(12, "frame_1"));
  fault.workIdList().append(new TnWorkId(12, "frame_2"));
  fault.hostnameList().append(new TnHostName(TnString("node07")));
  fault.hostnameList().append(new TnHostName(TnString("node08"), 5000));
  return fault;
}

TEST(TnFault, BothListsUnderOneTagReadBackInBothForms) {
  const TnFault fault = faultWithBothLists();
  // Work ids and host names share tag 3, so four fields carry three tags, told apart by the type
  // code inside each.
  EXPECT_EQ(fieldTags(packedFields(fault)), (std::vector<int>{1, 2, 3, 3}));
  TnFault fromBinary;
  ASSERT_EQ(readBinary(fromBinary, packed(fault)), kReadOk);
  TnFault fromText;
  ASSERT_EQ(readRecordText(fromText, textOf(fault)), kReadOk);
  for (const TnFault* read : {&fromBinary, &fromText}) {
    ASSERT_EQ(read->workIdList().count(), 2);
    ASSERT_EQ(read->hostnameList().count(), 2);
    // The second entries show that neither list took the other's entries or lost its last one.
    EXPECT_EQ(str(read->workIdList().at(1)->name()), "frame_2");
    EXPECT_EQ(str(read->hostnameList().at(1)->host()), "node08");
    EXPECT_EQ(read->error().number(), 2053);
    EXPECT_EQ(packed(*read), packed(fault));
  }
  const TnFault copy(fault);
  EXPECT_EQ(packed(copy), packed(fault));
}

// The fields under tag 3 as other peers may send them: alone, swapped, or of a third type.
TEST(TnFault, EachListTakesOnlyItsOwnTypeCode) {
  const TnFault fault = faultWithBothLists();
  auto document = [](std::initializer_list<const TnPack*> lists) {
    // The version word of a document, then the fields.
    const TnBytes version = TnFault().toBinary();
    // The first four bytes of an empty fault's binary form are the version word; its fields are
    // dropped.
    std::vector<unsigned char> bytes(version.data(), version.data() + 4);
    for (const TnPack* list : lists) {
      TnBinaryWriter field;
      field.writeBinaryObject(3, *list);
      bytes.insert(bytes.end(), field.data(), field.data() + field.length());
    }
    return bytes;
  };
  TnFault hostsOnly;
  ASSERT_EQ(readBinary(hostsOnly, document({&fault.hostnameList()})), kReadOk);
  // With only host names under tag 3, the work id list stays empty instead of taking them.
  EXPECT_EQ(hostsOnly.workIdList().count(), 0);
  EXPECT_EQ(hostsOnly.hostnameList().count(), 2);

  TnFault swapped;
  // Host names first still fill both lists.
  ASSERT_EQ(readBinary(swapped, document({&fault.hostnameList(), &fault.workIdList()})), kReadOk);
  EXPECT_EQ(swapped.workIdList().count(), 2);
  EXPECT_EQ(swapped.hostnameList().count(), 2);

  TnFault other;
  ASSERT_EQ(readBinary(other, document({&fault.jobIdList(), &fault.workIdList()})), kReadOk);
  // A job id list sent under tag 3 fills none of the lists, while the work ids after it still
  // read.
  EXPECT_EQ(other.jobIdList().count(), 0);
  EXPECT_EQ(other.workIdList().count(), 2);
  EXPECT_EQ(other.hostnameList().count(), 0);
}

}  // namespace

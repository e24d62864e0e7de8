/*
 * Tests the job record: the fixed order of its sixty fields, byte- and text-exact forms of a fully
 * set job, and round trips through both forms and the factory, nested child jobs included. They
 * also cover how copying, assigning and copyFieldsFrom divide the members, how reading replaces
 * lists, the object nesting bound, and the three paths by which a job list's text is read. The
 * remaining tests cover cpus, flags, reservations, the signature, the data tree and how the
 * password is kept. everyField builds the job most tests share, with a non-default value in each
 * field. hexOf and topLevelNames turn the two forms into strings to compare against kTagOrder and
 * kNameOrder.
 */
#include "model/job/TnJob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/TnFlags.h"
#include "core/TnObjectFactory.h"
#include "support/TnFormTesting.h"
#include "support/TnFreedBytesWatch.h"

namespace {

// The order in which both forms write the sixty fields.
const std::vector<int> kTagOrder = {1,  2,  4,  31, 32, 3,  5,  38, 35, 6,  7,  8,  12, 20, 9,
                                    10, 11, 13, 14, 30, 34, 36, 37, 41, 15, 33, 16, 17, 18, 19,
                                    21, 22, 23, 39, 24, 26, 27, 28, 29, 40, 42, 43, 44, 47, 48,
                                    49, 50, 51, 52, 53, 60, 54, 55, 56, 57, 58, 59, 61, 62, 63};
// The names the text form gives the fields, in the same order as kTagOrder, so index i names the
// field with tag kTagOrder[i]: index 3 is local_order, tag 31.
const std::vector<std::string> kNameOrder = {"id",
                                             "pid",
                                             "priority",
                                             "local_order",
                                             "global_order",
                                             "pgrp",
                                             "user",
                                             "domain",
                                             "password",
                                             "status",
                                             "subjobs",
                                             "name",
                                             "cpus",
                                             "todo",
                                             "cluster",
                                             "children",
                                             "agenda",
                                             "callbacks",
                                             "requirements",
                                             "reservations",
                                             "restrictions",
                                             "groups",
                                             "hosts",
                                             "host_order",
                                             "data",
                                             "queue",
                                             "prototype",
                                             "path",
                                             "reason",
                                             "logpath",
                                             "cpus_tally",
                                             "todo_tally",
                                             "time_submit",
                                             "time_start",
                                             "time_complete",
                                             "flags",
                                             "label",
                                             "account",
                                             "env",
                                             "kind",
                                             "server_id",
                                             "last_update",
                                             "timeout",
                                             "variables",
                                             "agenda_status",
                                             "subjob_status",
                                             "path_map",
                                             "retry_subjob",
                                             "retry_work",
                                             "omit_hosts",
                                             "omit_groups",
                                             "dependency",
                                             "deadline",
                                             "mail_address",
                                             "notes",
                                             "prototype_path",
                                             "source_host",
                                             "immediate_cpus",
                                             "mask_status",
                                             "eta"};

// Serves both as the password and as the needle searched for in packed bytes, printed output and
// freed blocks.
const char* const kSecret = "the user's password, long enough to need a heap block";

// A pending work item; the tree tests below tell the agendas apart by the names given here.
TnWork workItem(int32_t pid, const char* name) {
  TnWork work;
  work.setPid(pid).setName(name).setStatus(TnStatus(TN_STATUS_PENDING));
  return work;
}

// A job with a value other than its default in every field, and a child job with an agenda.
TnJob everyField() {
  TnJob job;
  job.setId(12345).setPid(12000).setPriority(75).setLocalOrder(3).setGlobalOrder(-4);
  job.setPgrp(12000).setUser("ann").setDomain("farm").setPassword("pw", 2);
  job.setStatus(TnStatus(TN_STATUS_RUNNING)).setName("shot_010").setTodo(24);
  job.setCpus(8);
  job.subjobs().append(new TnSubjob(TnSubjob().setId(0).setPid(12345).setHost("node7")));
  job.setCluster("/lighting");
  TnJob child;
  child.setId(12346).setName("child");
  child.agenda().append(new TnWork(workItem(12346, "1")));
  // The child is a job with one work item of its own, so the children field holds a nested job
  // rather than a flat value.
  job.children().append(new TnJob(child));
  job.agenda().append(new TnWork(workItem(12345, "1001")));
  job.callbacks().append(new TnCallback(TnCallback().setId(1).setPid(12345).setCode("print 1")));
  job.setRequirements("host.memory > 4000").setReservations("host.processors=2");
  job.setRestrictions("render").setGroups("gpu").setHosts("node1,node2");
  job.setHostOrder("-host.memory").setData("(frames=1-24)").setQueue("q1");
  job.setPrototype("3dsmax").setPath("/mnt/p").setReason("user").setLogpath("/var/log/j");
  job.cpusTally().setRunning(8);
  job.todoTally().setPending(16);
  job.setTimeSubmit(TnTime(1000)).setTimeStart(TnTime(1100)).setTimeComplete(TnTime(1200));
  job.setFlags(TN_JOB_FLAG_GRID).setLabel("lbl").setAccount("acct");
  job.env().setValue("PATH", "/bin");
  job.setKind("render").setServerId(2).setLastUpdate(TnTime(1300)).setTimeout(3600);
  job.variables().append(new TnVariable(TnVariable(12345).setName("frame").setValue("1")));
  job.setAgendaStatus(TnStatus(TN_STATUS_PENDING)).setSubjobStatus(TnStatus(TN_STATUS_BLOCKED));
  job.pathMap().setDirect("/mnt/p", "P:/p");
  job.setRetrySubjob(2).setRetryWork(3).setOmitHosts("node9").setOmitGroups("slow");
  job.setDependency("done-job-a").setDeadline(TnTime(5000)).setMailAddress("ann@farm");
  job.setNotes("n").setPrototypePath("/opt/types/3dsmax");
  job.setSourceHost(TnAddress(TnString("10.0.0.5"))).setImmediateCpus(1);
  job.setMaskStatus(TnStatus(TN_STATUS_COMPLETE)).setEta(TnTime(6000));
  // The extras are set although neither form writes them, so the tests can show that reading and
  // copying leave them out.
  job.setExtra1(7).setExtra2(8).setExtra3(9);
  return job;
}

// Two lowercase digits per byte, high half first, no separators: byte 0x2e becomes "2e", so a
// field reads as one run like the expected strings.
std::string hexOf(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// The names of the fields at depth 1 of a record's text, in the order they stand.
std::vector<std::string> topLevelNames(const std::string& text) {
  std::vector<std::string> names;
  size_t at = 0;
  // A depth-1 line starts with a newline, one tab and '<'; deeper lines have a second tab before
  // the '<' and don't match.
  while ((at = text.find("\n\t<", at)) != std::string::npos) {
    at += 3;
    // Closing tags and object lines are skipped; an opening tag's name runs up to its '>', so a
    // line <id>12345</id> yields id.
    if (text[at] == '/' || text.compare(at, 6, "object") == 0) continue;
    names.push_back(text.substr(at, text.find('>', at) - at));
  }
  return names;
}

TEST(TnJob, Defaults) {
  const TnJob job;
  EXPECT_EQ(job.id(), 1);
  for (int32_t unset :
       {job.pid(), job.pgrp(), job.priority(), job.timeout(), job.retrySubjob(), job.retryWork()}) {
    EXPECT_EQ(unset, -1);
  }
  EXPECT_EQ(job.cpus(), 1);
  for (int32_t zero : {job.todo(), job.flags(), job.localOrder(), job.globalOrder(),
                       job.immediateCpus(), job.serverId(), job.extra1(), job.extra2(),
                       job.extra3(), job.timeSubmit().value(), job.deadline().value()}) {
    EXPECT_EQ(zero, 0);
  }
  EXPECT_TRUE(job.isNone());
  EXPECT_TRUE(job.sourceHost().isUnset());
  EXPECT_EQ(job.subjobs().count() + job.agenda().count() + job.variables().count() +
                job.callbacks().count() + job.children().count(),
            0);
  // Even a default job writes all sixty fields, in the same order as a filled one.
  EXPECT_EQ(fieldTags(packedFields(job)), kTagOrder);
}

TEST(TnJob, BinaryFormIsByteExact) {
  // splitFields gives one byte vector per field, so index i is the field at position i of
  // kTagOrder.
  const std::vector<std::vector<unsigned char>> fields = splitFields(packedFields(everyField()));
  ASSERT_EQ(fields.size(), 60u);
  std::vector<int> tags;
  // The first two bytes of a field are its tag, high byte first: bytes 00 1f give 31, local_order.
  for (const auto& field : fields) tags.push_back(field[0] << 8 | field[1]);
  EXPECT_EQ(tags, kTagOrder);
  // A field is a two-byte tag, a two-byte kind, then the value: kind 1 four bytes, as 3039 for
  // 12345; kind 3 a four-byte length and the bytes, as 00000003 then ann; kind 4 a type code, a
  // length and the nested fields.
  const char* const head[] = {
      "0001000100003039",          // id 12345
      "0002000100002ee0",          // pid 12000
      "000400010000004b",          // priority 75
      "001f000100000003",          // local_order 3
      "00200001fffffffc",          // global_order -4
      "0003000100002ee0",          // pgrp 12000
      "0005000300000003616e6e",    // user "ann"
      "00260003000000046661726d",  // domain "farm"
      "0023000300000002"
      "7077",  // password "pw", in the clear
      "000600040000000200000008"
      "0001000100000150",  // status running (a status, type 2)
  };
  // The index goes with a failure, so a mismatch names the field.
  for (size_t i = 0; i < std::size(head); ++i) EXPECT_EQ(hexOf(fields[i]), head[i]) << i;
  EXPECT_EQ(hexOf(fields[12]), "000c000100000008");  // cpus 8
  EXPECT_EQ(hexOf(fields[35]), "001a000100000004");  // flags: grid
  // deadline 5000: a time (type 33); source_host 10.0.0.5: an address (type 13); eta 6000.
  EXPECT_EQ(hexOf(fields[52]),
            "003700040000002100000008"
            "0001000100001388");
  EXPECT_EQ(hexOf(fields[56]),
            "003b00040000000d00000008"
            "000100010a000005");
  EXPECT_EQ(hexOf(fields[59]),
            "003f00040000002100000008"
            "0001000100001770");
  // The lists carry their own type codes: subjob list 6, job list 5, work list 15, callback
  // list 47, variable list 121; the environment 49, the path map 154.
  const std::pair<size_t, int> codes[] = {{10, 6},   {15, 5},  {16, 15},  {17, 47},
                                          {43, 121}, {38, 49}, {46, 154}, {30, 32}};
  for (const auto& [index, code] : codes) {
    // Byte 3 is the low byte of the kind, byte 7 the low byte of the type code; every code checked
    // is below 256, so that byte is the whole code. Index 30 is cpus_tally, checked against 32.
    EXPECT_EQ(fields[index][3], kKindObject) << index;
    EXPECT_EQ(fields[index][7], code) << index;
  }
}

TEST(TnJob, TextFormIsByteExact) {
  const std::string text = textOf(everyField());
  // The text writes the same sixty fields, at depth 1, in the order the binary form does.
  EXPECT_EQ(topLevelNames(text), kNameOrder);
  // rfind from position 0 can only match at the start, so the text must begin with the version
  // line, the job object, its first ten fields and the opening of subjobs.
  EXPECT_EQ(text.rfind("<version>1</version>\n<object type = 'job'>\n"
                       "\t<id>12345</id>\n\t<pid>12000</pid>\n\t<priority>75</priority>\n"
                       "\t<local_order>3</local_order>\n\t<global_order>-4</global_order>\n"
                       "\t<pgrp>12000</pgrp>\n\t<user>ann</user>\n\t<domain>farm</domain>\n"
                       "\t<password>pw</password>\n"
                       "\t<status>\n\t\t<object type = 'status'>\n\t\t\t<value>336</value>\n"
                       "\t\t</object>\n\t</status>\n"
                       "\t<subjobs>\n\t\t<object type = 'subjob_list'>\n",
                       0),
            0u);
  EXPECT_NE(text.find("\t<cpus>8</cpus>\n\t<todo>24</todo>\n\t<cluster>/lighting</cluster>\n"
                      "\t<children>\n\t\t<object type = 'job_list'>\n\t\t\t<item>\n"
                      "\t\t\t\t<object type = 'job'>\n\t\t\t\t\t<id>12346</id>\n"),
            std::string::npos);
  // In text the address is one number: 10 × 16777216 + 5 = 167772165, the same bytes as the binary
  // 0a000005.
  EXPECT_NE(text.find("\t<source_host>\n\t\t<object type = 'address'>\n"
                      "\t\t\t<value>167772165</value>\n\t\t</object>\n\t</source_host>\n"),
            std::string::npos);
  const std::string end =
      "\t<eta>\n\t\t<object type = 'time'>\n\t\t\t<value>6000</value>\n\t\t</object>\n"
      "\t</eta>\n</object>";
  // The text ends with eta, last of the sixty, then the job's closing tag with no trailing
  // newline.
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// The tree: a full job whose children are the child job and a second full job that holds its own
// child, so reading must rebuild three levels.
TEST(TnJob, BothFormsAndTheFactoryGiveTheSameTreeOfJobs) {
  TnJob job = everyField();
  TnJob second = everyField();
  // second's agenda holds 1001 and then 2, which the check on at(1)->agenda().at(1) relies on.
  second.setId(12347).agenda().append(new TnWork(workItem(12347, "2")));
  job.children().append(new TnJob(second));
  const std::vector<unsigned char> bytes = packed(job);
  // The job is made from its type code through the factory, and both reads go through the TnPack
  // it returns.
  const std::unique_ptr<TnPack> fromBinary(createObject(TnJob::kTypeCode));
  ASSERT_EQ(readBinary(*fromBinary, bytes), kReadOk);
  EXPECT_EQ(packed(*fromBinary), bytes);
  const std::unique_ptr<TnPack> fromText(createObject(TnJob::kTypeCode));
  ASSERT_EQ(readRecordText(*fromText, textOf(job)), kReadOk);
  EXPECT_EQ(packed(*fromText), bytes);
  const auto& read = dynamic_cast<const TnJob&>(*fromText);
  ASSERT_EQ(read.children().count(), 2);
  EXPECT_EQ(str(read.children().at(0)->agenda().at(0)->name()), "1");
  EXPECT_EQ(str(read.children().at(1)->agenda().at(1)->name()), "2");
  // at(1) is second; its child at 0 is everyField's child job, whose only work item is named 1.
  EXPECT_EQ(str(read.children().at(1)->children().at(0)->agenda().at(0)->name()), "1");
  // Nothing outside the forms travels.
  EXPECT_EQ(read.extra2(), 0);
}

TEST(TnJob, CopiesAreDeepAndLeaveTheExtras) {
  // The source is changed and then destroyed after both copies are made, so anything a copy shared
  // with it would show in the copy's bytes.
  auto source = std::make_unique<TnJob>(everyField());
  const TnJob copy(*source);
  TnJob assigned;
  assigned.setExtra2(99);
  assigned = *source;
  const std::vector<unsigned char> bytes = packed(*source);
  source->children().at(0)->agenda().clear();
  source->subjobs().clear();
  source.reset();
  EXPECT_EQ(packed(copy), bytes);
  EXPECT_EQ(packed(assigned), bytes);
  EXPECT_EQ(str(copy.password()), "pw");
  EXPECT_EQ(copy.children().at(0)->agenda().count(), 1);
  // The copy constructor leaves extra2 at 0, and assignment keeps the receiver's 99 rather than
  // the source's 8.
  EXPECT_EQ(copy.extra2(), 0);
  EXPECT_EQ(assigned.extra2(), 99);
  TnJob viaCopyFrom;
  viaCopyFrom.copyFrom(copy);
  EXPECT_EQ(packed(viaCopyFrom), bytes);
}

TEST(TnJob, AssigningItselfOrItsOwnChildChangesNothingElse) {
  TnJob job = everyField();
  const std::vector<unsigned char> bytes = packed(job);
  const TnJob& same = job;
  // All three copy paths, given the job itself as source, must leave the bytes as they were.
  job = same;
  job.copyFrom(same);
  job.copyFieldsFrom(same);
  EXPECT_EQ(packed(job), bytes);
  const std::vector<unsigned char> child = packed(*job.children().at(0));
  // The job is assigned from a child it holds in its own list; the result must equal the child's
  // bytes taken beforehand.
  job = *job.children().at(0);
  EXPECT_EQ(packed(job), child);
}

TEST(TnJob, FieldCopyKeepsTheListsAndWhatTheSupervisorKeeps) {
  const TnJob source = everyField();
  TnJob target;
  // Each member copyFieldsFrom keeps gets a value the source does not have, so a kept one shows
  // its own value afterwards.
  target.setReason("kept").setPrototypePath("/kept").setSourceHost(TnAddress(1u));
  target.setMaskStatus(TnStatus(TN_STATUS_FAILED)).setAgendaStatus(TnStatus(TN_STATUS_KILLED));
  target.setSubjobStatus(TnStatus(TN_STATUS_WAITING)).setExtra1(5);
  target.agenda().append(new TnWork(workItem(1, "mine")));
  target.copyFieldsFrom(source);
  EXPECT_EQ(str(target.reason()), "kept");
  EXPECT_EQ(str(target.prototypePath()), "/kept");
  EXPECT_EQ(target.sourceHost().value(), 1u);
  EXPECT_EQ(target.maskStatus().value(), TN_STATUS_FAILED);
  EXPECT_EQ(target.agendaStatus().value(), TN_STATUS_KILLED);
  EXPECT_EQ(target.subjobStatus().value(), TN_STATUS_WAITING);
  ASSERT_EQ(target.agenda().count(), 1);
  EXPECT_EQ(str(target.agenda().at(0)->name()), "mine");
  // The source has a subjob, a child, a variable and a callback; none are taken, and the target's
  // one agenda item stays the only one.
  EXPECT_EQ(target.subjobs().count() + target.children().count() + target.variables().count() +
                target.callbacks().count(),
            0);
  EXPECT_EQ(target.extra1(), 5);
  // Everything else is the source's.
  EXPECT_EQ(target.id(), 12345);
  EXPECT_EQ(str(target.password()), "pw");
  EXPECT_EQ(target.env().value("PATH"), TnString("/bin"));
  EXPECT_EQ(str(target.pathMap().text()), str(source.pathMap().text()));
  EXPECT_EQ(target.eta().value(), 6000);
  EXPECT_EQ(target.setExtra2(source.extra2()).signature(), source.signature());
}

TEST(TnJob, ReadingListsReplacesThemAndNeverDuplicates) {
  const TnJob sent = everyField();
  const std::vector<unsigned char> bytes = packed(sent);
  const std::string text = textOf(sent);
  TnJob job;
  // Three subjobs go in first and everyField sends one, so a read that appended instead of
  // replacing would change both the count and the bytes.
  for (int i = 0; i < 3; ++i) job.subjobs().append(new TnSubjob());
  // Two rounds of binary then text, each read over the last result, show that no read keeps
  // earlier entries.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(readBinary(job, bytes), kReadOk);
    ASSERT_EQ(readRecordText(job, text), kReadOk);
    EXPECT_EQ(packed(job), bytes) << round;
  }
  // A document without the list fields, or whose list field does not read, leaves the lists.
  ASSERT_EQ(readBinary(job, "00000001 0001 0001 00000007"), kReadOk);
  EXPECT_EQ(job.id(), 7);
  EXPECT_EQ(job.subjobs().count(), 1);
  // The subjobs field (tag 7) carries type code 15, the work list's, instead of the subjob list's
  // 6, so it does not read and the one subjob stays.
  ASSERT_EQ(readBinary(job,
                       "00000001 0007 0004 0000000f 00000008 0001 0001 00000000"
                       "0001 0001 00000008"),
            kReadOk);
  EXPECT_EQ(job.subjobs().count(), 1);
  EXPECT_EQ(job.id(), 7);
  // The agenda field holds the word none rather than an object, so it does not read; the agenda
  // keeps its one item, and the id after it still reads.
  ASSERT_EQ(readRecordText(job,
                           "<version>1</version>\n<object type = 'job'>\n"
                           "\t<agenda>none</agenda>\n\t<id>9</id>\n</object>"),
            kReadOk);
  EXPECT_EQ(job.id(), 9);
  EXPECT_EQ(job.agenda().count(), 1);
  // An empty list read is what was sent.
  ASSERT_EQ(readBinary(job, "00000001 0007 0004 00000006 00000008 0001 0001 00000000"), kReadOk);
  EXPECT_EQ(job.subjobs().count(), 0);
}

// A job list reads each job as the text is parsed. The first job once learnt the names of the
// job's fields, and of each record nested in it, before the jobs after it were parsed: a name it
// did not use stayed unknown to every job after it, which then read without that field.
TEST(TnJobList, EachJobOfATextReadsEveryFieldItHolds) {
  const std::string head = "<pack><version>1</version><object>";
  const std::string tail = "</object></pack>";
  TnJobList named;
  // The first job is empty, so the second job's name field is one no job before it used.
  ASSERT_EQ(readText(named, head + "<item><object/></item>" +
                                "<item><object><name>b</name></object></item>" + tail),
            kReadOk);
  ASSERT_EQ(named.count(), 2);
  EXPECT_EQ(str(named.at(1)->name()), "b");

  TnJobList tallied;
  // The first job sets blocked in its cpus tally and the second sets running, a field of a nested
  // record the first did not use.
  ASSERT_EQ(readText(tallied, head +
                                  "<item><object><cpus_tally><object><blocked>1</blocked>"
                                  "</object></cpus_tally></object></item>"
                                  "<item><object><cpus_tally><object><running>5</running>"
                                  "</object></cpus_tally></object></item>" +
                                  tail),
            kReadOk);
  ASSERT_EQ(tallied.count(), 2);
  EXPECT_EQ(tallied.at(0)->cpusTally().blocked(), 1);
  EXPECT_EQ(tallied.at(1)->cpusTally().running(), 5);
}

// What the text of a job list reads never depends on the path it is read by: jobs read ahead as
// the text is parsed; the whole text read again, from its tree, once reading ahead would spend
// the document's allowance (the same jobs followed by enough empty ones); or the tree parsed
// first and read afterwards. Jobs that leave fields out, nested records and lists among them,
// come before and after one with every field, which reads back whole.
TEST(TnJobList, EveryPathOfReadingATextReadsTheSameJobs) {
  const std::string full = textOf(everyField());
  const std::string jobs =
      "<item><object/></item>"
      "<item><object><cpus_tally><object><blocked>1</blocked></object></cpus_tally>"
      "<env><object/></env><subjobs><object><item><object/></item></object></subjobs>"
      "</object></item>"
      "<item>" +
      full.substr(full.find('\n') + 1) +
      "</item>"
      "<item><object><name>b</name><subjobs><object><item><object><host>h</host></object>"
      "</item></object></subjobs><cpus_tally><object><running>5</running></object>"
      "</cpus_tally></object></item>";
  const std::string head = "<pack><version>1</version><object>";
  const std::string tail = "</object></pack>";
  const std::string text = head + jobs + tail;
  // Enough empty jobs that reading ahead would spend the allowance: kReadMemoryFloor divided by
  // twice one element's memory.
  const int padding = static_cast<int>(kReadMemoryFloor / (2 * TnJobList::kElementMemory));
  std::string padded = head + jobs;
  for (int i = 0; i < padding; ++i) padded += "<item><object/></item>";
  padded += tail;

  TnJobList ahead;
  TnJobList again;
  TnJobList afterwards;
  // keepsElementsReadAhead tells which path a read takes: the plain text keeps jobs read ahead and
  // the padded one does not, so the two reads go different ways.
  ASSERT_TRUE(keepsElementsReadAhead(ahead, text));
  ASSERT_EQ(readText(ahead, text), kReadOk);
  ASSERT_FALSE(keepsElementsReadAhead(again, padded));
  ASSERT_EQ(readText(again, padded), kReadOk);
  ASSERT_EQ(readTextFromWholeTree(afterwards, text), kReadOk);
  ASSERT_EQ(ahead.count(), 4);
  ASSERT_EQ(again.count(), 4 + padding);
  ASSERT_EQ(afterwards.count(), 4);
  // Only the first four jobs are compared; again's padding comes after them.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(packed(*again.at(i)), packed(*ahead.at(i))) << i;
    EXPECT_EQ(packed(*afterwards.at(i)), packed(*ahead.at(i))) << i;
  }
  EXPECT_EQ(ahead.at(1)->cpusTally().blocked(), 1);
  // The third job is everyField's text with its version line cut off at the first newline, and it
  // must pack as the built job does.
  EXPECT_EQ(packed(*ahead.at(2)), packed(everyField()));
  EXPECT_EQ(str(ahead.at(3)->name()), "b");
  EXPECT_EQ(ahead.at(3)->cpusTally().running(), 5);
  ASSERT_EQ(ahead.at(3)->subjobs().count(), 1);
  EXPECT_EQ(str(ahead.at(3)->subjobs().at(0)->host()), "h");
}

TEST(TnJob, ObjectsNestedBeyondTheBoundAreNotRead) {
  // Notes long enough that the memory the document may make is not what stops the reading.
  std::vector<unsigned char> document = hex("00000001 0039 0003 00080000");
  // Field tag 0x39 is notes, kind 3, with length 0x80000; the resize appends those 524288 bytes of
  // n.
  document.resize(document.size() + 0x80000, 'n');
  // Then jobs nested in children 2000 deep: each job a children field of 12 bytes and a one-job
  // list of 20 bytes around the next job, the innermost job without fields.
  const auto net32 = [&document](uint32_t v) {
    // Appends v most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
      document.push_back(static_cast<uint8_t>(v >> shift));
  };
  // level runs from 1999 down to 0, so the outermost wrapper is written first and level 0 wraps an
  // empty job with inside 0.
  for (uint32_t level = 2000; level-- > 0;) {
    // Each level adds 32 bytes, so a job at level L encloses the 32 × L bytes of the levels inside
    // it.
    const uint32_t inside = 32 * level;
    // children tag 10 with kind 4, job list type code 5, length 20 + inside; the list's count
    // field (tag 1, kind 1) holding 1; the item header, kind 4, type code 1, length inside. 12 + 8
    // + 12 = 32 bytes.
    for (uint32_t word : {0x000a0004u, 5u, 20 + inside, 0x00010001u, 1u, 0x000a0004u, 1u, inside}) {
      net32(word);
    }
  }
  TnJob job;
  // The read still reports success although it stops at the nesting bound.
  ASSERT_EQ(readBinary(job, document), kReadOk);
  int levels = 1;
  for (const TnJob* at = &job; at->children().count() > 0; at = at->children().at(0)) ++levels;
  // Each nested job takes two object levels, its list and itself, so the chain holds half the
  // bound in jobs below the top one, plus the top one.
  EXPECT_EQ(levels, kReadMaxObjectDepth / 2 + 1);
  const TnJob copy(job);
  // The cut-off tree is whole in itself: its copy packs to the same bytes.
  EXPECT_EQ(packed(copy), packed(job));
}

TEST(TnJob, CpusAndFlags) {
  TnJob job;
  // setCpus turns 0 and negative counts into 1 and keeps positive ones.
  for (const auto& [given, stored] : {std::pair{0, 1}, {-5, 1}, {3, 3}}) {
    job.setCpus(given);
    EXPECT_EQ(job.cpus(), stored) << given;
  }
  // The binary read skips that floor: the -5 sent as fffffffb is stored as is.
  ASSERT_EQ(readBinary(job, "00000001 000c 0001 fffffffb"), kReadOk);
  EXPECT_EQ(job.cpus(), -5);
  job.setCpus(1);
  // The grid flag with one cpu does not make the job grid multi-cpu; with two cpus it does.
  EXPECT_FALSE(job.setFlags(TN_JOB_FLAG_GRID).isGridMultiCpu());
  job.setCpus(2);
  EXPECT_TRUE(job.isGridMultiCpu());
  EXPECT_FALSE(job.isElite());
  // Flag names are accepted with a space after the comma and come back as a bitmask; flagsText
  // writes them without the space.
  EXPECT_EQ(job.setFlagsFromText("uninterruptible, elite"), 0x201);
  EXPECT_TRUE(job.isElite());
  EXPECT_EQ(str(job.flagsText()), "uninterruptible,elite");
  // A bare number is taken as the flags themselves.
  EXPECT_EQ(job.setFlagsFromText("12"), 12);
  // The result keeps the id's sign, as C++ remainder does: -7 mod 4 is -3. A zero divisor gives 0.
  EXPECT_EQ(job.setId(-7).idModulo(4), -3);
  EXPECT_EQ(job.idModulo(0), 0);
}

TEST(TnJob, ReservesMultipleProcessors) {
  const struct {
    const char* reservations;
    bool multiple;
  } cases[] = {{"host.processors=2", true},
               {"global.licenses=1,host.processors=8-16", true},
               {"host.processors=1", false},
               {"", false},
               {"host.gpu=4", false}};
  // Only a host.processors term above 1 counts, whether alone or as the range 8-16 among other
  // terms; a count of 1, an empty string and other resources don't.
  for (const auto& c : cases) {
    EXPECT_EQ(TnJob().setReservations(c.reservations).reservesMultipleProcessors(), c.multiple)
        << c.reservations;
  }
}

TEST(TnJob, Signature) {
  // The members are joined as text with no separators; the second case starts with cluster a
  // followed by priority 5.
  EXPECT_EQ(str(TnJob().signature()), "-100000");
  TnJob job;
  job.setCluster("a").setPriority(5).setFlags(4);
  EXPECT_EQ(str(job.signature()), "a540000");
  EXPECT_EQ(str(everyField().signature()),
            "/lighting75host.processors=2renderhost.memory > 4000gpunode1,node2"
            "43-48node9slow5000");
  // Members outside it change nothing.
  TnJob other = everyField();
  // Name, id and extra1 are not among the members joined.
  other.setName("other").setId(1).setExtra1(1);
  EXPECT_EQ(other.signature(), everyField().signature());
}

TEST(TnJob, DataTree) {
  TnJob job;
  // The tree gets two children, the name and frames entries, with frames at index 1.
  job.setData("(job=(name=render)(frames=1-10))");
  const TnDataTree tree = job.dataTree();
  ASSERT_EQ(tree.childCount(), 2);
  EXPECT_EQ(str(tree.child(1)->value()), "1-10");
  TnDataTree changed(tree);
  changed.set("frames", "5");
  // setDataTree writes the changed tree back as data text in the same parenthesised form.
  EXPECT_EQ(str(job.setDataTree(changed).data()), "(job=(name=render)(frames=5))");
}

TEST(TnJob, PasswordStaysSecureAndIsNeverPrinted) {
  TnJob job;
  job.setPassword(TnString(kSecret));
  EXPECT_TRUE(job.password().isSecure());
  const std::vector<unsigned char> bytes = packed(job);
  const std::string text = textOf(job);
  // Peers and files get it as it is.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(kSecret), std::string::npos);
  EXPECT_NE(text.find(std::string("<password>") + kSecret + "</password>"), std::string::npos);
  EXPECT_TRUE(job.toBinary().holdsSecret());
  // Each read, a copy of it and a field copy of it must keep the password secure, in both forms.
  for (TnJob read; const bool binary : {true, false}) {
    ASSERT_EQ(binary ? readBinary(read, bytes) : readRecordText(read, text), kReadOk);
    EXPECT_TRUE(read.password().isSecure());
    EXPECT_TRUE(TnJob(read).password().isSecure());
    TnJob fields;
    fields.copyFieldsFrom(read);
    EXPECT_TRUE(fields.password().isSecure());
  }
  // printText and dumpBytes show a mask and a secure marker where the password stands, never its
  // text.
  testing::internal::CaptureStdout();
  job.printText();
  job.toBinary().dumpBytes();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find(kSecret), std::string::npos);
  EXPECT_NE(printed.find("<password>****</password>"), std::string::npos);
  EXPECT_NE(printed.find("<secure>"), std::string::npos);
}

TEST(TnJob, NoFreedBlockKeepsThePassword) {
  // FreedBytesWatch checks freed blocks for the needle; it needs the sanitizer's hook.
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's free hook";
  TnJob sent;
  sent.setPassword(kSecret, static_cast<int32_t>(std::strlen(kSecret)));
  sent.setName("render");
  const std::vector<unsigned char> bytes = packed(sent);
  // Watching starts after sent is packed, so only blocks freed by the reads, copies, assignment
  // and writer below count; sent is freed after the check.
  FreedBytesWatch watch(kSecret);
  {
    auto job = std::make_unique<TnJob>();
    ASSERT_EQ(readBinary(*job, bytes), kReadOk);
    TnJob copy(*job);
    copy = sent;
    // Replacing the copy's password frees the block that held the old one while the watch is
    // running.
    copy.setPassword("other", 5);
    TnBinaryWriter out;
    out.writeDocument(*job);
    // Clearing the writer frees a buffer that held the password in the clear.
    out.clear();
  }
  // Leaving the block has destroyed job, copy and out, so every block that held the password has
  // been freed and seen.
  EXPECT_FALSE(watch.sawNeedle());
}

}  // namespace

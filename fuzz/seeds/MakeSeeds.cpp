// Writes the seed corpus of every fuzz target: small documents of each kind, written by the
// library's own writers where it has them and by hand where it has none.
//   fuzz_make_seeds DIR   writes DIR/<target>/<seed>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "config/TnConfig.h"
#include "config/TnDomain.h"
#include "config/TnEnv.h"
#include "config/TnHostName.h"
#include "config/TnPathmap.h"
#include "core/TnErr.h"
#include "core/TnFile.h"
#include "core/TnIntHash.h"
#include "core/TnMessage.h"
#include "core/TnObjectFactory.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"
#include "core/TnTextNode.h"
#include "fuzz/FuzzCipherKey.h"
#include "model/farm/TnAccess.h"
#include "model/farm/TnBumpCommand.h"
#include "model/farm/TnHost.h"
#include "model/farm/TnHostStats.h"
#include "model/farm/TnOrder.h"
#include "model/farm/TnPost.h"
#include "model/farm/TnProperty.h"
#include "model/farm/TnRequest.h"
#include "model/farm/TnResource.h"
#include "model/farm/TnResourceHash.h"
#include "model/farm/TnResult.h"
#include "model/farm/TnSubscription.h"
#include "model/farm/TnSupe.h"
#include "model/farm/TnSync.h"
#include "model/farm/TnVariableId.h"
#include "model/job/TnAssignment.h"
#include "model/job/TnCallback.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnCommand.h"
#include "model/job/TnDataTable.h"
#include "model/job/TnEvent.h"
#include "model/job/TnFault.h"
#include "model/job/TnFileDatabase.h"
#include "model/job/TnHistory.h"
#include "model/job/TnJob.h"
#include "model/job/TnJobGraph.h"
#include "model/job/TnJobId.h"
#include "model/job/TnLog.h"
#include "model/job/TnQuery.h"
#include "model/job/TnReport.h"
#include "model/job/TnReservation.h"
#include "model/job/TnStatusTally.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnTime.h"
#include "model/job/TnVariable.h"
#include "model/job/TnWork.h"
#include "model/job/TnWorkId.h"
#include "net/TnEncode.h"
#include "net/TnFrame.h"

namespace {

// The output folder, set by main from its one argument before any writer runs. Every seed path is
// built under it as root/target/name.
std::string root;

// Makes the target's folder on every call and ignores mkdir's result, so a folder made by an
// earlier seed of the same target is simply reused. The file is opened in binary mode, so NUL
// bytes and line ends are written exactly as given. An existing seed of the same name is truncated
// and overwritten. When the file can't be opened, that one seed is left out and the run goes on.
void writeSeed(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string dir = root + "/" + target;
  mkdir(dir.c_str(), 0755);
  FILE* file = std::fopen((dir + "/" + name).c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// A literal with its embedded NUL bytes.
template <size_t N>
std::string bytes(const char (&literal)[N]) {
  // N counts the literal's closing NUL, so N - 1 keeps every byte, embedded NULs included. For
  // example, bytes("a\0b\n") has N = 5 and gives 4 bytes, where std::string("a\0b\n") would stop
  // after "a".
  return std::string(literal, N - 1);
}

// Builds a std::string from the view's bytes, so the seed holds its own copy of the binary form.
std::string binaryOf(const TnPack& record) { return std::string(record.toBinary().view()); }

// The text form as a record file is read: under one root.
std::string wrappedText(const TnPack& record) {
  // Puts the record's text between a <pack> opening and closing tag on lines of their own, so the
  // seed has the single root a record file has.
  return "<pack>\n" + std::string(record.toText().view()) + "\n</pack>";
}

// Both forms of a record, the first byte its type code.
void writeRecordForms(const std::string& name, const TnPack& record) {
  // The type code is cast to one char, so the seed's first byte is the low byte of the code. The
  // binary_record and text_record seeds of one record share that leading byte.
  const std::string code(1, static_cast<char>(record.typeCode()));
  writeSeed("binary_record", name, code + binaryOf(record));
  writeSeed("text_record", name, code + wrappedText(record));
}

// Both forms of a factory record, alone and in a message, which takes it over.
void writeRecord(const std::string& name, TnPack* record) {
  // Both reads of record, its forms and its type code, come before setContent. From setContent on,
  // the message holds the record until the message leaves scope at the end of this function, so
  // callers must not use the pointer afterwards.
  writeRecordForms(name, *record);
  const std::string code(1, static_cast<char>(record->typeCode()));
  TnMessage message(3);
  message.setUser(TnString("alice")).setDomain(TnString("farm"));
  message.setContent(record);
  // The binary message seed has no type-code prefix. The text message seed at the next line is
  // prefixed with the content's code, the same way text_record seeds are.
  writeSeed("binary_message", name, binaryOf(message));
  writeSeed("text_message", name, code + wrappedText(message));
}

// Records made with new go through writeRecord and end up owned by its message. The stack records
// further down go only through writeRecordForms, which reads them by reference and puts them in no
// message.
void binaryAndTextForms() {
  auto* strings = new TnStringList();
  strings->append(new TnString("render"));
  // Angle brackets and an ampersand, which the tag-based text form has to carry inside an element.
  strings->append(new TnString("a <b> & c"));
  writeRecord("string_list", strings);

  auto* table = new TnStringHash();
  table->insertCopy(new TnString("one"), TnString("1"));
  table->insertCopy(new TnString("two"), TnString("2"));
  writeRecord("string_hash", table);

  auto* numbers = new TnIntHash();
  numbers->insertCopy(7, TnString("frames"));
  // A negative key, so the int-keyed table's forms hold a signed number as well as a positive one.
  numbers->insertCopy(-3, TnString("retries"));
  writeRecord("int_hash", numbers);

  auto* error = new TnErr(12);
  error->setValue(TnString("host"), TnString("node7"));
  writeRecord("err", error);

  auto* file = new TnFile();
  file->name() = "scene.max";
  file->data() = "line 1\nline 2\n";
  writeRecord("file", file);

  auto* config = new TnConfig();
  config->parseText(TnString("tn_supervisor = host1\nclient_timeout = 30\n"));
  writeRecord("config", config);

  auto* reservations = new TnReservationList();
  reservations->parseText(TnString("host.processors=2-4,global.licenses=3,unlimited.scratch"));
  writeRecord("reservation_list", reservations);

  TnEnv env;
  // Key/value lines that include a drivemap entry with separators and backslashes. The record is
  // seeded in its two forms only, never inside a message.
  env.parseText(TnString("umask=18\ncwd=/home/ann\ndrivemap=Z:|ann:pw@\\\\srv\\p\nPATH=/bin\n"));
  writeRecordForms("env", env);
  TnPathmap paths;
  paths.parse(TnString("[direct]\n/mnt/p=//srv/p\n[logical]\nproj=/mnt/p\n"));
  writeRecordForms("pathmap", paths);
  writeRecordForms("reservation", TnReservation(TnString("host.gpu=2-4")));
  TnReservationHash reservationsByKey;
  reservationsByKey.parse(TnString("host.processors=all,global.licenses=3"));
  writeRecordForms("reservation_hash", reservationsByKey);

  // Every other registered record as it stands when built.
  for (int code = 0; code < kMaxTypeCode; ++code) {
    if (!isRegisteredType(code)) continue;
    std::unique_ptr<TnPack> record(createObject(code));
    const std::string prefix(1, static_cast<char>(code));
    writeSeed("binary_record", "default_" + std::to_string(code), prefix + binaryOf(*record));
    writeSeed("text_record", "default_" + std::to_string(code), prefix + wrappedText(*record));
  }
  // An envelope with no content, written in binary form only.
  TnMessage empty;
  writeSeed("binary_message", "empty", binaryOf(empty));
}

// The job layer's records with a value in every field, alone, in their lists and in messages.
void jobRecords() {
  // The setters return the object, so each line chains several of them. This stack subjob is
  // copied both into its own seed and into the job's subjob list further down.
  TnSubjob subjob;
  subjob.setId(3).setPid(42).setHost("node7").setStatus(TnStatus(TN_STATUS_RUNNING));
  subjob.setAddress(TnAddress(TnString("10.0.0.5"))).setData("(frames=1-10)").setResult("ok");
  subjob.setMacAddress(TnMacaddress(TnString("0:a:95:9d:68:16"))).setRetry(1).setCount(2);
  subjob.setLastUpdate(TnTime(5000)).setSeq(3).setTimeStart(TnTime(4000));
  subjob.setTimeComplete(TnTime(4900));
  // A copy goes to writeRecord, so the stack subjob stays usable for job.subjobs() below.
  writeRecord("subjob", new TnSubjob(subjob));

  TnWork work;
  work.setName("frame-12").setSubId(3).setHost("node7").setStatus(TnStatus(TN_STATUS_COMPLETE));
  work.setAddress(TnAddress(TnString("10.0.0.5"))).setPid(42).setData("(f=12)").setId(12);
  work.setResult("(time=3)").setRetry(1).setCount(2).setDependency("frame-11").setPercent(100);
  work.setLastUpdate(TnTime(5000)).setSeq(4).setTimeStart(TnTime(4000));
  work.setTimeComplete(TnTime(4900)).setMacAddress(TnMacaddress(TnString("aa:bb:cc:dd:ee:ff")));
  writeRecord("work", new TnWork(work));
  // One filled work and one default-built work, so the list seeds carry both a full element and an
  // empty one.
  auto* works = new TnWorkList();
  works->append(new TnWork(work));
  works->append(new TnWork());
  writeRecord("work_list", works);

  auto* tally = new TnStatusTally();
  // Eleven counts in one text, the same text as the job_text tally seed.
  tally->setFromText("1 2 3 4 5 6 7 8 9 10 11");
  writeRecord("status_tally", tally);
  writeRecord("time", new TnTime(252839045));

  TnEvent event(42, 3, "done");
  event.setLabel("render").setWorkName("w").setExtra("x").setStart(5000).setInterval(3600);
  event.setFlag(1).setCallback(2).setPid(42).setId(7);
  writeRecord("event", new TnEvent(event));
  auto* events = new TnEventList();
  events->append(new TnEvent(event));
  // The second event is read from a trigger text rather than set field by field, so the list seed
  // mixes the two ways an event is built.
  events->append(new TnEvent(TnString("tick-globalrepeat-5000-3600")));
  writeRecord("event_list", events);

  writeRecord("job_id", new TnJobId(12, -2));
  auto* jobIds = new TnJobIdList();
  jobIds->append(new TnJobId(12, 3));
  jobIds->append(new TnJobId(13));
  writeRecord("job_id_list", jobIds);
  // The work id is built on a temporary, given its work id by setWorkId, and then copied into the
  // heap record.
  writeRecord("work_id", new TnWorkId(TnWorkId(7, "shot:a").setWorkId(2)));
  auto* workIds = new TnWorkIdList();
  workIds->append(new TnWorkId(7, "a"));
  writeRecord("work_id_list", workIds);
  writeRecord("callback_id", new TnCallbackId(12, 4));
  auto* callbackIds = new TnCallbackIdList();
  callbackIds->append(new TnCallbackId(12, -2));
  writeRecord("callback_id_list", callbackIds);

  TnVariable variable(1234);
  variable.setName("frame").setValue("12").setCls(TN_VARIABLE_SCOPE_JOB);
  variable.setLastUpdate(TnTime(5000));
  writeRecord("variable", new TnVariable(variable));
  auto* variables = new TnVariableList();
  variables->append(new TnVariable(variable));
  writeRecord("variable_list", variables);

  TnCallback callback;
  callback.setId(1).setPid(42).setCode("print 1").setTriggers("done-job-a and (done-job-b)");
  callback.setLanguage(TN_LANGUAGE_PYTHON).setMax(3).setCount(1).setUser("ann");
  callback.setReady("done-job-a 1 done-job-b 0").setLastupdate(TnTime(5000));
  auto* callbacks = new TnCallbackList();
  callbacks->append(new TnCallback(callback));
  writeRecord("callback_list", callbacks);

  TnJob job;
  job.setId(12).setPid(3).setPriority(75).setLocalOrder(1).setGlobalOrder(-2).setPgrp(3);
  job.setUser("ann").setDomain("farm").setPassword("pw", 2).setStatus(TnStatus(TN_STATUS_RUNNING));
  // The job nests copies of the subjob, work and callback built above. Because each append takes a
  // fresh copy, the stack objects stay usable afterwards.
  job.subjobs().append(new TnSubjob(subjob));
  job.setName("shot_010").setTodo(2).setCluster("/lighting").setCpus(4);
  job.agenda().append(new TnWork(work));
  job.callbacks().append(new TnCallback(callback));
  job.setRequirements("host.memory > 4000").setReservations("host.processors=2+");
  job.setRestrictions("render").setGroups("gpu").setHosts("node1,node2").setHostOrder("-host.cpus");
  job.setData("(job=(frames=1-10))").setQueue("q").setPrototype("3dsmax").setPath("/mnt/p");
  job.setReason("r").setLogpath("/var/log/12").setFlags(0x205).setLabel("a").setAccount("fx");
  job.cpusTally().setFromText("1 0 2 0 0 0 0 0 0 0 0");
  job.todoTally().setFromText("0 0 1 1 0 0 0 0 0 0 0");
  job.setTimeSubmit(TnTime(4000)).setTimeStart(TnTime(4100)).setTimeComplete(TnTime(4900));
  job.env().parseText("umask=18\ncwd=/home/ann\nPATH=/bin");
  job.setKind("render").setServerId(1).setLastUpdate(TnTime(5000)).setTimeout(3600);
  job.variables().append(new TnVariable(variable));
  job.setAgendaStatus(TnStatus(TN_STATUS_PENDING)).setSubjobStatus(TnStatus(TN_STATUS_BLOCKED));
  job.pathMap().setDirect("/mnt/p", "//srv/p");
  job.setRetrySubjob(1).setRetryWork(2).setOmitHosts("node9").setOmitGroups("slow");
  job.setDependency("done-job-a").setDeadline(TnTime(9000)).setMailAddress("ann@farm");
  job.setNotes("<rim> & fill").setPrototypePath("/opt/types/3dsmax");
  job.setSourceHost(TnAddress(TnString("10.0.0.5"))).setImmediateCpus(1);
  job.setMaskStatus(TnStatus(TN_STATUS_COMPLETE)).setEta(TnTime(9500));
  TnJob child;
  // The child job holds one more copy of the work, so the children list carries a nested agenda.
  child.setId(13).setPid(12).agenda().append(new TnWork(work));
  job.children().append(new TnJob(child));
  writeRecord("job", new TnJob(job));
  auto* jobs = new TnJobList();
  jobs->append(new TnJob(job));
  jobs->append(new TnJob());
  writeRecord("job_list", jobs);
  // Jobs that leave out fields, nested ones among them, before jobs that hold them.
  const std::string listCode(1, static_cast<char>(TnJobList::kTypeCode));
  // The first item of this list is an empty object and only the second carries a name. A reader
  // therefore meets a field that appears for the first time in a later item.
  writeSeed("text_record", "job_list_later_name",
            listCode +
                "<pack><version>1</version><object><item><object/></item>"
                "<item><object><name>b</name></object></item></object></pack>");
  // Each item's cpus_tally holds a different single count, blocked in the first and running in the
  // second. Tallies of one list therefore differ in which member they fill.
  writeSeed("text_record", "job_list_later_tally",
            listCode +
                "<pack><version>1</version><object><item><object><cpus_tally><object>"
                "<blocked>1</blocked></object></cpus_tally></object></item><item><object>"
                "<cpus_tally><object><running>5</running></object></cpus_tally></object></item>"
                "</object></pack>");

  auto* query = new TnQuery();
  query->filterList().append(new TnFilter(TnString("status"), TnString("running")));
  // The filter's operator is '>' while its value itself starts with '<', so the written forms have
  // to keep the two apart.
  query->filterList().append(new TnFilter(TnString("priority"), '>', TnString("<50")));
  query->fieldList().append(new TnField(TnString("subjobs")));
  writeRecord("query", query);
  TnCommand command(TN_COMMAND_RETRY_WORK);
  command.filterList().append(new TnFilter(TnString("user"), TnString("ann")));
  command.jobIdList().append(new TnJobId(12, 3));
  command.workIdList().append(new TnWorkId(12, "a"));
  command.groupList().append(new TnString("gpu"));
  command.setRestrictions(false).setLimit(3).setBackground(false);
  command.callbackIdList().append(new TnCallbackId(12, 1));
  writeRecord("command", new TnCommand(command));
  // The fields list names exactly the two fields set on the job, priority and name. The seed thus
  // pairs each changed value with the name of its field.
  auto* modify = new TnModifyCommand();
  modify->setAction(TN_COMMAND_MODIFY_JOB);
  modify->jobIdList().append(new TnJobId(12));
  modify->setJob(TnJob().setPriority(80).setName("new"));
  modify->fields().append(new TnField(TnString("priority")));
  modify->fields().append(new TnField(TnString("name")));
  writeRecord("modify_command", modify);

  // The first byte selects the parser: job_text.cpp takes it modulo 7, with 0 tally, 1 trigger, 2
  // date, 3 ids, 4 variable, 5 callback, and 6 the field and job texts.
  const auto jobText = [](char parser, const std::string& name, const std::string& text) {
    writeSeed("job_text", name, std::string(1, parser) + text);
  };
  jobText(0, "tally", "1 2 3 4 5 6 7 8 9 10 11");
  // A blank, a letter and a negative number. tallyText relies on what it reads never being
  // negative, so this text tests that rule.
  jobText(0, "tally_signs", " 5 x -7");
  jobText(1, "trigger_work", "done-work-render-frame-12");
  jobText(1, "trigger_repeat", "tick-repeat-render-5000--1");
  jobText(1, "trigger_subjob", "done-subjob-render-*");
  jobText(2, "date", "Jul 4, 2009 13:30:00");
  // A lower-case month and a blank before the comma, with no time part.
  jobText(2, "date_short", "mar 7 , 2009");
  // One text read three ways in idTexts: as a job id, a callback id and a work id.
  jobText(3, "ids", "12.3^*:a:b");
  jobText(4, "variable", "42-scoped.a.b");
  jobText(4, "variable_global", "global.x");
  jobText(5, "callback", "done-job-a 1 (done-job-b or 'done-job-c') 0");
  // The field reader splits this into the sign '>' and the name "100". requestAndJobTexts checks
  // that sign plus name gives the text back.
  jobText(6, "field", ">100");
  // Comma-separated flag names with and without blanks. The job writes them back by flagsText,
  // which must read back to the same named bits.
  jobText(6, "job_flags", "grid, elite,uninterruptable");
}

// The records of running jobs, their logs and history, data tables and job graphs, with a value
// in most fields, alone, in their lists and in messages.
void jobSideRecords() {
  TnJobStats stats;
  stats.setJobId(12).setSubId(3).setThreads(4).setStart(TnTime(4000)).setEnd(TnTime(4900));
  stats.setMaxMemory(2048).setMaxSwap(16).setHost("node7");
  writeRecord("job_stats", new TnJobStats(stats));

  // The assignment is heap-built. Its copy for the list at 840 is made before writeRecord at 841,
  // because writeRecord hands the pointer to a message.
  auto* assignment = new TnAssignment();
  assignment->job().setId(12).setName("render");
  assignment->subjob().setId(3).setHost("node7");
  assignment->setProcId(4242).setThreadId(1).setStats(stats).setOutpos(100).setErrpos(20);
  assignment->setDevelop(true).setServerAddress(TnAddress(TnString("10.0.0.5")));
  // Work and variable tables are keyed by text: the work under its own name, the variable under
  // "v".
  assignment->work().insertCopy(new TnWork(TnWork().setName("frame_1")), "frame_1");
  assignment->variable().insertCopy(new TnVariable(), "v");
  assignment->timeStart().setValue(4000);
  auto* assignments = new TnAssignmentList();
  assignments->append(new TnAssignment(*assignment));
  writeRecord("assignment", assignment);
  writeRecord("assignment_list", assignments);

  TnLog log;
  log.setJobId(12).setSubId(3).setData("got work: 12:frame_1 - started\nok\n").setHost("node7");
  log.setCls(TN_DB_FILE_OUT).setWorkId(2).setWorkName("frame_1").setPos(40);
  writeRecord("log", new TnLog(log));
  auto* logs = new TnLogList();
  logs->append(new TnLog(log));
  writeRecord("log_list", logs);

  auto* report = new TnReport();
  report->setJobStats(stats);
  // The out log is copied in whole from the log above, while the error log gets only its data.
  report->outLog() = log;
  report->errLog().setData("warning\n");
  writeRecord("report", report);

  TnHistory history;
  history.setJobId(12).setSubId(3).setStamp(TnTime(4000)).setComment("started (node7)");
  history.setWorkId("frame_1");
  writeRecord("history", new TnHistory(history));
  auto* histories = new TnHistoryList();
  histories->append(new TnHistory(history));
  writeRecord("history_list", histories);

  TnDataTable table;
  // setCell writes a text value and addToCell adds a number to another host's cell, so the table
  // holds cells set both ways.
  table.setTitle("frames").setCell("node7", "done", "12").addToCell("node8", "done", 3);
  writeRecord("data_table", new TnDataTable(table));
  auto* tables = new TnDataTableList();
  tables->append(new TnDataTable(table));
  writeRecord("data_table_list", tables);

  auto* fault = new TnFault();
  fault->error().setNumber(2053).setValue("ID", "7");
  fault->jobIdList().append(new TnJobId(12, 3));
  fault->workIdList().append(new TnWorkId(12, "frame_1"));
  fault->hostnameList().append(new TnHostName(TnString("node7"), 5000));
  auto* faults = new TnFaultList();
  // As with the assignment, the list's copy is taken before the fault itself goes to writeRecord.
  faults->append(new TnFault(*fault));
  writeRecord("fault", fault);
  writeRecord("fault_list", faults);

  TnJobNode node;
  node.setX(10).setY(20).job().setLabel("a").setName("render");
  writeRecord("job_node", new TnJobNode(node));
  const TnJobLink link("a", "b");
  writeRecord("job_link", new TnJobLink(link));
  auto* graph = new TnJobGraph();
  graph->jobList().append(new TnJobNode(node));
  // The second node is a copy moved to x = 30, then relabelled "b" through at(1). The graph then
  // holds nodes labelled a and b, which the link between "a" and "b" names.
  graph->jobList().append(new TnJobNode(TnJobNode(node).setX(30)));
  graph->jobList().at(1)->job().setLabel("b");
  graph->linkList().append(new TnJobLink(link));
  graph->setPriority(10).setCluster("farm").setCpus(2).setPgrp(7);
  auto* nodes = new TnJobNodeList();
  nodes->append(new TnJobNode(node));
  auto* links = new TnJobLinkList();
  links->append(new TnJobLink(link));
  auto* labels = new TnJobLabelHash();
  delete labels->insert(new TnJob(node.job()), "a");
  writeRecord("job_graph", graph);
  writeRecord("job_node_list", nodes);
  writeRecord("job_link_list", links);
  writeRecord("job_label_hash", labels);
}

// The files of a job's folder, the first byte choosing the reader (job_files.cpp).
void jobFiles() {
  // The reader number is cast to one char and becomes the seed's first byte, with the file text
  // after it.
  const auto file = [](int reader, const std::string& name, const std::string& text) {
    writeSeed("job_files", name, std::string(1, static_cast<char>(reader)) + text);
  };
  // Tab-separated lines with a CRLF ending, an empty name field, a line of only two fields and a
  // line that starts with tabs.
  file(0, "map", "7\t0\t1\tframe_1\r\n7\t2\t5\tframe_2\n7\t3\t\t\n7\t9\n\t\t\tframe_1");
  // Bracketed stamps, a blank line, a comment that itself holds a tab, and a last line with too
  // few fields.
  file(1, "history",
       "[Jul 4, 2009 13:30:00]\t300000000\tjob\t7\t-1\tsubmitted (alice)\n\n"
       "[Jul 4, 2009 13:31:00]\t300000060\tsubjob\t7\t3\tstarted (node7)\n"
       "[Jul 4, 2009 13:32:00]\t300000120\twork\t7\tframe_1\tdone (a\tb)\n[x]\t5\tsubjob");
  // The third header has no blank after its colon, and the last line has no line end.
  const std::string work =
      "got work: 7:frame_1 - started\na\ngot work: 7:frame_2 - started\nb\n"
      "got work:7:frame_1 - again\nc";
  file(2, "work_lines", work);
  // The first byte here is 2 + 5 * 9 = 47. The text is the same as work_lines, so the two seeds
  // differ only in that byte.
  file(2 + 5 * 9, "work_lines_limited", work);
  file(3, "slices", work);
  // The byte is 3 + 5 * 50 = 253, which still fits one char, followed by 300 bytes with no line
  // break.
  file(3 + 5 * 50, "slices_long_len", std::string(300, 'x'));
  file(4, "entry_name", "7_3.out");
  // Fourteen digits, far above 2147483647, so the number in the name cannot fit a 32-bit int.
  file(4, "entry_name_long", "99999999999999_3.out");
}

// The farm layer's records with a value in every field, alone, in their lists and in messages,
// and the texts of resources, properties, rules, tables, hosts and variable ids.
void farmRecords() {
  TnHost host;
  host.setName("node7").setCluster("/render").setDescription("rack 3").setState(TnState(1));
  // Used/total pairs of several kinds, plus an entry with no value at all.
  host.setResources("host.cpus=1/8,host.mem=2048/16384,scoped.gpu=0/2,unlimited.tmp");
  host.setRestrictions("ann,bob").setStats("load=0.5").setReason("ok").setGroups("nodes");
  host.setProperties("host.owner='J Smith',host.idle=1").setLocks("nightly");
  host.setAddress(TnAddress(TnString("10.0.0.7"))).setFlags(5).setJobTypes("3dsmax,cmdrange");
  host.setMacAddress(TnMacaddress(TnString("0:a:95:9d:68:16"))).setLastUpdate(TnTime(5000));
  // The host nests one subjob built on a temporary and copied onto the heap.
  host.subjobs().append(new TnSubjob(TnSubjob().setId(1).setPid(42).setHost("node7")));
  writeRecord("host", new TnHost(host));
  auto* hosts = new TnHostList();
  hosts->append(new TnHost(host));
  hosts->append(new TnHost());
  writeRecord("host_list", hosts);

  auto* resources = new TnResourceList();
  // A mix of used/total values, a bare entry and a rule value given after a blank.
  resources->parse(TnString("host.cpus=3/8,global.lic=1/4,unlimited.tmp,host.idle=watchdog 30"));
  writeRecord("resource_list", resources);
  auto* table = new TnResourceHash();
  table->parseSpec(TnString("host.cpus=3/8,scopedlicense.scene=0/2,license.comp=1/5"));
  writeRecord("resource_hash", table);
  auto* properties = new TnPropertyList();
  properties->parse(TnString("host.owner='J Smith',global.site=north"));
  writeRecord("property_list", properties);
  auto* propertyTable = new TnPropertyHash();
  propertyTable->insertCopy(new TnProperty(TnString("host.os=linux")), TnString("host.os"));
  writeRecord("property_hash", propertyTable);
  writeRecord("variable_id", new TnVariableId(TnVariableId(1234, "frame").setCls(1)));

  // The first byte selects the farm_text parser; the text follows it.
  const auto farmText = [](char parser, const std::string& name, const std::string& text) {
    writeSeed("farm_text", name, std::string(1, parser) + text);
  };
  farmText(0, "resource", "host.cpus=3/8");
  farmText(0, "resource_rule", "host.lic=loadmonitor '4|0|30'");
  // Blanks around pieces, an empty piece between two commas, an unknown kind and a value with a
  // blank inside it.
  farmText(0, "resource_list", "host.a=1, unlimited.b=5,foo.c=1/2,,host.d=3 8");
  farmText(1, "property", "host.owner='J Smith'");
  // A rule value, and a double-quoted value that holds a comma.
  farmText(1, "property_rule", "host.idle=screensaver 10,global.x=\"a,b\"");
  farmText(2, "rule_value", "value 'a b', c");
  farmText(2, "rule_watchdog", "  watchdog 45");
  farmText(2, "rule_loadmonitor", "loadmonitor busy|idle|30");
  // A braced calendar whose lines hold quoted, bare and too few fields, with a negative first
  // number on the last line.
  farmText(2, "rule_calendar",
           "weekcalendar {9 '1' '0' '0' '0' '0' '0' '1'\n13 a b c d e f g\n-5 x}");
  farmText(3, "table",
           bytes("host.cpus=1/4,global.lic=0/2,host.a=1/2,host.a=2/4\0"
                 "host.cpus=2,global.lic=1+,host.a=all,host.b=1-3"));
  farmText(4, "host",
           bytes("host.cpus=6/8,scoped.gpu=0/1,global.x=0/3\0"
                 "host.cpus=1-3,scoped.gpu=1*,global.x=1"));
  farmText(5, "variable_full", "17-job.frame");
  farmText(5, "variable_short", "12_a_b");
}

// The farm's replies, orders, supervisor and sync records, access records, posts, requests and
// bump commands with values in their fields, alone and in messages; the records they nest, alone.
void farmReplyAndAdminRecords() {
  // The result on the stack owns the fault appended at 995. The fault list is written alone by
  // reference first, then the whole result is copied onto the heap for writeRecord.
  TnResult result;
  result.jobIdList().append(new TnJobId(42, 3));
  result.workIdList().append(new TnWorkId(TnString("42:frame_7")));
  result.callbackIdList().append(new TnCallbackId(42, 1));
  result.hostnameList().append(new TnHostName(TnString("node7"), 50001, 2));
  result.error().setNumber(2051).setValue(TnString("ID"), TnString("42"));
  auto* fault = new TnFault();
  fault->error().setNumber(12);
  fault->jobIdList().append(new TnJobId(43));
  fault->workIdList().append(new TnWorkId(TnString("43:a")));
  fault->hostnameList().append(new TnHostName(TnString("node8")));
  result.faultList().append(fault);
  writeRecordForms("result_fault_list", result.faultList());
  writeRecord("result", new TnResult(result));
  auto* admin = new TnAdminResult();
  admin->hostnameList().append(new TnHostName(TnString("node7")));
  admin->userList().append(new TnString("ann"));
  admin->userList().append(new TnString("bob"));
  writeRecord("admin_result", admin);

  auto* order = new TnOrder(2);
  order->setText("node7");
  order->filterList().append(new TnFilter(TnString("name"), TnString("node7")));
  writeRecord("order", order);
  auto* adminOrder = new TnAdminOrder(4);
  adminOrder->setText("g");
  adminOrder->setValue(7);
  adminOrder->setMethod("add").setGroup("render").setUserName("ann").setUserDomain("farm");
  adminOrder->userList().append(new TnString("bob"));
  // An empty configuration stored under the key "worker", so the order's config table is not
  // empty.
  adminOrder->config().insertCopy(new TnConfig(), TnString("worker"));
  writeRecord("admin_order", adminOrder);

  TnSupe supe;
  supe.setName("super1").setDomain("farm").setRegion("north").setState(TnState(1));
  supe.setAddress(TnAddress(TnString("10.0.0.2"))).setFlags(3).setId(1).setTotal(40);
  supe.setLastsync(TnTime(6000));
  writeRecord("supe", new TnSupe(supe));
  auto* supes = new TnSupeList();
  supes->append(new TnSupe(supe));
  writeRecord("supe_list", supes);
  auto* stats = new TnHostStats();
  stats->setMacAddress(TnMacaddress(TnString("0:a:95:9d:68:16"))).setUserLoad(50);
  stats->setSystemLoad(5).setUserMemory(2048).setSystemMemory(512).setUserSwap(1);
  writeRecord("host_stats", stats);

  TnAccess access;
  access.setName("ann").setGroups("render").setSudoJobFilter("user=ann").setSudoUserFilter("bob");
  access.setAccess(24).setValid(1).setLastupdate(TnTime(7000));
  // The group access is read from its text, then copied onto the heap for the list.
  access.groupAccess().append(new TnGroupAccess(TnGroupAccess().setFromText("24:render")));
  writeRecordForms("group_access_list", access.groupAccess());
  writeRecord("access", new TnAccess(access));
  auto* accessList = new TnAccessList();
  accessList->append(new TnAccess(access));
  writeRecord("access_list", accessList);
  auto* sync = new TnSync();
  sync->setServerId(1).setMaxJobid(99).setContent(2).setMode(1).setLastUpdate(TnTime(8000));
  // Each nested list of the sync gets one element. The job id table and the password list are
  // written alone at 1047 and 1048, before writeRecord hands sync to a message.
  sync->jobs().append(new TnJob());
  sync->jobids().insertCopy(new TnJobId(42), TnString("42"));
  sync->hosts().append(new TnHost());
  sync->access().append(new TnAccess(access));
  sync->groupAccess().append(new TnGroupAccess(TnGroupAccess().setFromText("8:comp")));
  sync->passwords().append(
      new TnPassword(TnPassword().setUser("ann").setPassword("pw").setValid(1)));
  writeRecordForms("job_id_hash", sync->jobids());
  writeRecordForms("password_list", sync->passwords());
  writeRecord("sync", sync);

  TnPost post;
  post.setPid(42).setId(1).setPort(6010).setTriggers("done-job");
  post.setAddress(TnAddress(TnString("10.0.0.9")));
  writeRecord("post", new TnPost(post));
  auto* posts = new TnPostList();
  posts->append(new TnPost(post));
  writeRecord("post_list", posts);
  TnSubscription subscription;
  subscription.setPort(6011).setAddress(TnAddress(TnString("10.0.0.9")));
  writeRecord("subscription", new TnSubscription(subscription));
  auto* subscriptions = new TnSubscriptionList();
  subscriptions->append(new TnSubscription(subscription));
  writeRecord("subscription_list", subscriptions);
  TnRequest request;
  request.setReservation(TnReservation(TnString("host.cpus=2")));
  request.subjob().setId(3).setPid(42);
  writeRecord("request", new TnRequest(request));
  auto* requests = new TnRequestList();
  requests->append(new TnRequest(request));
  writeRecord("request_list", requests);
  auto* bump = new TnBumpCommand();
  bump->setAction(223);
  bump->jobIdList().append(new TnJobId(42));
  bump->setDirection(TN_BUMP_BOTTOM).setDiff(1);
  writeRecord("bump_command", bump);
}

// The tree is built from the parenthesised text and written in tag form, then freed by
// textNodeFree. The same parenthesised text is also seeded as it is, so text_node holds one tree
// in both forms.
void textNodeForms() {
  TnTextNode* tree = textNodeFromParenText("job=(name=render)(frames=1-10)(hosts=(=a)(=b))");
  // std::string is built from cStr, so the seed ends at the first NUL the tag text might hold.
  writeSeed("text_node", "tag_form", textNodeToTagText(tree).cStr());
  textNodeFree(tree);
  writeSeed("text_node", "paren", "job=(name=render)(frames=1-10)(hosts=(=a)(=b))");
  // Backslash escapes of '=', '(' and ')' inside a name and a value, and an escaped backslash.
  writeSeed("text_node", "escaped", "a\\=b=va\\(lue\\)(c=\\\\)");
  writeSeed("data_tree", "hash", "(job=(name=render)(frames=1-10))");
  writeSeed("data_tree", "array", "(=list(=a)(=b)(=(=nested)))");
  writeSeed("data_tree", "escaped", "(k\\=ey=va\\(lue\\)(x=\\\\))");
}

// Names and values that plain text forms lose: blanks, quotes of both kinds, brackets, '=', '#',
// '|', backslashes, line breaks, references, bytes outside ASCII, nothing at all.
const char* const kAwkward[] = {
    "",          "two words", "say \"hi\"",     "it's",     "both ' and \"",
    "[section]", "{",         "a}b{c",          "x = 1",    "#",
    "a|b",       "C:\\",      "\\\\srv\\c$\\x", "\\\"open", "line\nbreak",
    "cr\r\nlf",  "$self.key", "${$}",           "drivemap", "caf\xc3\xa9",
};

// Each awkward text is set twice: as a value under the key "k" plus the text, and as a key whose
// value is "v". The seed is whatever the configuration writes for all of them.
std::string awkwardConfigText() {
  TnConfig config;
  for (const char* text : kAwkward) {
    TnString key("k");
    key += text;
    config.setValue(key, TnString(text));
    config.setValue(TnString(text), TnString("v"));
  }
  const TnString text = config.text();
  // The copy uses the string's length, so any byte the writer emits is kept, including a NUL.
  return std::string(text.cStr(), static_cast<size_t>(text.length()));
}

std::string awkwardEnvText() {
  TnEnv env;
  // A working folder containing a line break, which a line-based environment text has to carry.
  env.setCwd(TnString("/two\nlines"));
  for (const char* text : kAwkward) {
    // The same text as both halves of a drive mapping and as both a variable's name and its value.
    env.setDriveMap(TnString(text), TnString(text));
    env.setValue(TnString(text), TnString(text));
  }
  const TnString text = env.text();
  return std::string(text.cStr(), static_cast<size_t>(text.length()));
}

std::string awkwardPathMapText() {
  TnPathmap map;
  for (const char* text : kAwkward) {
    // Each awkward text is entered as both sides of a direct and of a logical mapping.
    map.setDirect(TnString(text), TnString(text));
    map.setLogical(TnString(text), TnString(text));
  }
  const TnString text = map.text();
  return std::string(text.cStr(), static_cast<size_t>(text.length()));
}

// Configuration texts feed two targets: the reader, writer and merge, and the setting search.
void configTexts() {
  std::string openComments;
  // Forty rounds of two comment lines, 80 lines in all, each of which would open a brace if it
  // were not a comment.
  for (int i = 0; i < 40; ++i) openComments += "# write name = { to open\n#client_drive_map={\n";
  // The same five texts go to both targets, so the reader and the setting search start from the
  // same corpus.
  for (const char* target : {"config_text", "config_search"}) {
    writeSeed(target, "plain", "tn_supervisor = host1\nclient_timeout = 30\n");
    writeSeed(target, "forms",
              "# comment\n[section]\nname = \"a value with blanks\"\nother = 'single quoted'\n"
              "block = {line1\nline2 {nested}\n}\n");
    // A comment after a bare value, a CRLF ending, padded blanks around '=' and the value, a line
    // with no key and a line with no '='.
    writeSeed(target, "edges", "key=bare#comment\r\n  spaced   =   v \n= empty\nnovalue\n");
    writeSeed(target, "awkward", awkwardConfigText());
    // A live drive-map setting between two blocks of 80 brace-opening comment lines, plus comment
    // lines that open a section or hold several '#'.
    writeSeed(target, "open_comments",
              openComments + "client_drive_map = Z:|ann:pw@//s\n#[\n#a#a#a\n" + openComments);
  }
}

void handWritten() {
  configTexts();

  writeSeed("definition_file", "plain", "[render]\ncmd = render $file\nfile = scene.max\n");
  // A bracketed range in a section name, a section with a parent list, and several kinds of $
  // reference.
  writeSeed("definition_file", "ranges",
            "[node[1-3]]\nhost = $self\n[child : render node1]\nx = ${cmd} $render.file $_\n");
  writeSeed("definition_file", "quoted",
            "a = \"quoted = string\" {block = }\n[b]\nc = $localhost . a $self.c\nd =\n next\n");

  writeSeed("env_text", "job",
            "umask=18\ncwd=/home/ann/shot\ndrivemap=Z:|ann:secret@\\\\files\\projects\n"
            "PATH=/usr/bin\n");
  writeSeed("env_text", "loose", "drivemap=Y:|\\\\srv\\share\numask=x\nHOME=/home/a\nLAST");
  writeSeed("env_text", "drive_maps", "Z:|ann@files\nY:|a:b@c|d\n\n|bare\n");
  writeSeed("env_text", "awkward", awkwardEnvText());

  // The map text, then a NUL, then the path. path_map.cpp splits its input at the first NUL in the
  // same way.
  writeSeed("path_map", "slashes",
            bytes("[direct]\n/mnt/proj=//srv/proj\n[logical]\nproj=/mnt/proj\n\0/mnt/proj/a.max"));
  writeSeed("path_map", "drives",
            bytes("[logical]\n{X:}=//files/x\n[direct]\n{C:\\}=/c\n\0X:\\scene\\b.max"));
  writeSeed("path_map", "nfs", bytes("[direct]\n{host:/data}=/net/data\n\0host:/data/f"));
  // The written awkward map, then a NUL, then a Windows-style path that holds a blank.
  writeSeed("path_map", "awkward", awkwardPathMapText() + bytes("\0C:\\x\\a b"));

  // All the count forms at once: all, a plus form, a range, a bare kind with no count, and an
  // upper-case kind.
  writeSeed("reservation_text", "cases",
            "host.processors=all,host.gpu=2+5,host.gpu=2-4,global.licenses=3+,unlimited.scratch=5,"
            "HOST.gpu=1,host.gpu");
  writeSeed("reservation_text", "odd", "a,,b, \"host.a,b\"=2,{x,y},host.'q=2, scoped.s=x*, ,");
  // An 11-digit count, a negative count, a quoted count, and mixed '*' and '-' after a count.
  writeSeed("reservation_text", "numbers",
            "host.p=99999999999-0,host.p=-3*,license.l=2-9,scopedlicense.n=\"-4\",host.q=1*-3");

  // range_list.cpp takes order = byte % 7 and chunk = byte / 7 + 1. Here 0x0b = 11 gives order 4
  // and chunk 2, 0x02 gives order 2 and chunk 1, 0x15 = 21 gives order 0 and chunk 4, and 0x04
  // gives order 4 and chunk 1.
  const std::string order(1, '\x0b');
  writeSeed("range_list", "steps", order + "1-100x2,200");
  writeSeed("range_list", "reversed", std::string(1, '\x02') + "10-1, 20-11X3");
  writeSeed("range_list", "padded", std::string(1, '\x15') + "0001-0100x7 , -5--1");
  writeSeed("range_list", "many", std::string(1, '\x04') + "1,2,3,5,8,13,21,34,55,89");

  // range_pattern.cpp takes the order as the first byte % 7, so these four seeds run orders 0, 1,
  // 4 and 5.
  writeSeed("range_pattern", "pattern", std::string(1, '\x00') + "img.[0001-0100].exr");
  writeSeed("range_pattern", "patterns", std::string(1, '\x01') + "a.[1-5x2].tif, b.[10-8].png");
  writeSeed("range_pattern", "plain", std::string(1, '\x04') + "1-10, 20-30X2");
  writeSeed("range_pattern", "no_range", std::string(1, '\x05') + "plain.exr, [x].tif");

  // Quoted and braced pieces that contain commas, an escaped quote, and a trailing comma.
  writeSeed("tokenizer", "commas", "a, \"b,c\", {d,{e}}, 'f\\'g',");
  writeSeed("tokenizer", "expression", "x+y*(z-1) >= 'q' && !done");
  writeSeed("tokenizer", "brackets", "[1-3] abc\tKEY_NAME(inner)rest a/b/c");
  writeSeed("tokenizer", "key_value", "k: v = w.x");

  // Arguments separated by NUL bytes; the target puts its own first argument in front. The "\0005"
  // is the escape \000 followed by the digit 5, so the priority's value is "5".
  writeSeed("option_parser", "values", bytes("-user\0bob\0-running\0-priority\0005\0file1"));
  // Double-dash options, a signed value, an abbreviation, and a "--" before a plain argument.
  writeSeed("option_parser", "signed", bytes("--cpus\0+4\0-r\0--\0x"));
  // The target's parser is built with kFailParse for help, so this seed runs that path.
  writeSeed("option_parser", "help", bytes("-help"));
  // An option that takes a number, given as the last argument with nothing after it.
  writeSeed("option_parser", "missing", bytes("-priority"));

  // The first byte selects the form: 0 infix, 1 postfix, 2 prefix. The last seed instead uses a
  // byte with only its top bit set.
  writeSeed("expression", "infix", std::string(1, '\x00') + "a + 2 * (b - 3) / 4");
  writeSeed("expression", "postfix", std::string(1, '\x01') + "1 2 + 3 *");
  writeSeed("expression", "prefix", std::string(1, '\x02') + "+ 1 * 2 3");
  writeSeed("expression", "compare", std::string(1, '\x00') + "x >= 5 and y != 'str' or not z");
  writeSeed("expression", "resolver", std::string(1, '\x80') + "name * 2.5 % 3 - -4");
}

// The first byte chooses: 0 numbers, 1 decryption, 2 round trip, 3 key setting.
void cipherTexts() {
  // The same hex text goes into two seeds: alone after byte 0, and after the colon of a setting.
  const std::string modulus = "26fa224336c78916b0c368a1c49618ed1ebb60dc03ddaac95a72e9e7c2fad42d";
  // The literal is split after "\0" so that the digits that follow are not read into an octal
  // escape. The seed starts with one NUL byte followed by the text.
  writeSeed("cipher_text", "hex",
            bytes("\0"
                  "00 1f DEADbeef -7"));
  writeSeed("cipher_text", "hex_block", std::string(1, '\0') + modulus);
  writeSeed("cipher_text", "decimal",
            bytes("\0"
                  "12345678901234567890"));
  // This seed is written only when a key is available and encryption succeeds. The std::string
  // taken from cStr ends at the first NUL.
  const TnPrivateKey* key = fuzzCipherKey();
  if (key != nullptr) {
    TnString cipher;
    if (key->encryptText(TnString("a password of two blocks"), cipher)) {
      writeSeed("cipher_text", "decrypt_blocks", "\x01" + std::string(cipher.cStr()));
    }
  }
  // Sixty-three zeros and a 1, which is 64 characters, followed by a blank and more characters
  // that are not digits.
  writeSeed("cipher_text", "decrypt_ragged", "\x01" + std::string(63, '0') + "1 xyz 1234");
  writeSeed("cipher_text", "round_trip", "\x02pass word\xe9");
  // The std::string pieces keep their NUL bytes: 15 before the text and 16 after it.
  writeSeed("cipher_text", "round_trip_zeros",
            "\x02" + std::string(15, '\0') + "\x01secret" + std::string(16, '\0') + "end");
  // The hex escape is closed off by splitting the literal. Otherwise "\x03" would run on into the
  // hex digits that follow it.
  writeSeed("cipher_text", "setting",
            "\x03"
            "0000c353:" +
                modulus);
  // Sixty-three 'f' characters and one 'e', 64 hex digits after the colon.
  writeSeed("cipher_text", "setting_even",
            "\x03"
            "00000003:" +
                std::string(63, 'f') + "e");
}

// Lines of the stand-in host's script files.
void scriptLines() {
  writeSeed("script_line", "call", "tnjobinfo \"-user\" \"all\" 12 -- all users");
  // Integers, decimal and exponent numbers, escapes inside a quoted string, nested arrays, an
  // empty array and undefined.
  writeSeed("script_line", "literals",
            "f 12 -3 2.5 -.5 1e6 12. \"a\\\"b\\\\c\\n\" #(1, #(\"x\", undefined), #()) undefined");
  writeSeed("script_line", "comment", "\t-- only a comment");
  writeSeed("script_line", "malformed", "tnkill #(1 2");
  // The result is "f " with 16 nested "#(" and 16 closing ")", an empty array 16 levels deep.
  std::string deep = "f ";
  for (int i = 0; i < 16; ++i) deep += "#(";
  for (int i = 0; i < 16; ++i) deep += ")";
  writeSeed("script_line", "deep", deep);
}

// Arguments of the job-control functions, and job id texts.
void jobSelections() {
  // Quoted option and value pairs, a value holding a "\t" escape, then a number, a dotted text and
  // a decimal number as job ids.
  writeSeed("job_selection", "filters",
            "tnkill \"-status\" \"running,pending\" \"-user\" \"a\\tb\" \"-priority\" \">50\" "
            "\"-complete\" 12 \"12.3\" 4.0");
  writeSeed("job_selection", "by_filters_only", "tnremove \"-user\" \"bob\" 0 13");
  writeSeed("job_selection", "ambiguous", "tnkill \"-p\" 12");
  writeSeed("job_selection", "help", "tnkill \"-h\" 12");
  writeSeed("job_selection", "job_id_text", "99999999999.99999999999x");
}

// Steps of the value machine of value_tree.cpp.
std::string text(const std::string& t) { return static_cast<char>(t.size() << 3) + t; }
// Step code 1 followed by the value as two big-endian bytes. For example, number(50) gives 01 00
// 32.
std::string number(int16_t n) {
  return std::string{'\x01', static_cast<char>(n >> 8), static_cast<char>(n & 0xff)};
}
// The index is shifted left by three and the low three bits hold the step code 4. For example,
// wordAt(12) gives 12 * 8 + 4 = 100.
std::string wordAt(int index) { return std::string(1, static_cast<char>(index << 3 | 4)); }
// The count goes in the upper bits with step code 5 below. For example, array(3) gives 29.
std::string array(int count) { return std::string(1, static_cast<char>(count << 3 | 5)); }
// Code 6 with the index of the array that is appended to.
std::string appendTo(int array) { return std::string(1, static_cast<char>(array << 3 | 6)); }
// Code 7 with how far below the wanted value lies.
std::string copyOf(int below) { return std::string(1, static_cast<char>(below << 3 | 7)); }

void valueTrees() {
  // Each word step names a word by its index, and these names keep the indices readable in the
  // steps below.
  const std::string hash = wordAt(0), tagged = wordAt(1), name = wordAt(2), pkg = wordAt(8);
  const std::string agenda = wordAt(12), children = wordAt(13), callbacks = wordAt(14);
  // #("Hash", "name", "render", "priority", 50, "package", #("Hash", "frame", "12"),
  //   "agenda", #("Array", #("Hash", "name", "1", "package", "a")),
  //   "callbacks", #("Array", #("Hash", "language", "python")))
  writeSeed("value_tree", "job",
            hash + name + text("render") + wordAt(19) + number(50) + pkg + hash + text("frame") +
                text("12") + array(3) + agenda + tagged + hash + name + text("1") + pkg +
                text("a") + array(5) + array(2) + callbacks + tagged + hash + wordAt(21) +
                text("python") + array(3) + array(2) + array(11));
  // #("Hash", "hostorder", "a,b", "cpus", 0, "bogus", 1)
  writeSeed("value_tree", "modify",
            hash + wordAt(20) + text("a,b") + wordAt(18) + number(0) + text("bogus") + number(1) +
                array(7));
  // #("Array", 1, #("Hash", "k=", "v(", "", 2.5), undefined)
  writeSeed("value_tree", "package",
            tagged + number(1) + hash + text("k=") + text("v(") + text("") + "\x02\x2a" + array(5) +
                "\x03" + array(4));
  // An array that holds itself: #("Array", <itself>).
  writeSeed("value_tree", "self", tagged + array(1) + appendTo(0));
  // A job among its own children.
  writeSeed("value_tree", "self_job",
            hash + name + text("loop") + children + tagged + array(1) + array(5) + appendTo(0));
  // Thirty levels, each holding the level below twice: #("Array", x, x).
  std::string shared = text("leaf");
  // Each level pushes two copies of the values below it, then builds an array of three from the
  // tag and those two. Expanded in full, 30 levels give 2^30, about 1.07 billion, leaves.
  for (int i = 0; i < 30; ++i) shared += tagged + copyOf(1) + copyOf(2) + array(3);
  writeSeed("value_tree", "shared", shared);
}

// Copies the block's bytes by its size, so NULs inside the block are kept.
std::string blockOf(const TnByteBlock& block) {
  return std::string(block.data(), static_cast<size_t>(block.size()));
}

// Four bytes, most significant first. For example, word(60000) gives 00 00 EA 60.
std::string word(uint32_t value) {
  return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Frames and datagrams of a real envelope, headers that lie in each way a peer can, and
// datagrams whose bodies are no message.
void wireForms() {
  TnMessage message(200);
  message.setUser(TnString("alice")).setDomain(TnString("farm"));
  auto* strings = new TnStringList();
  strings->append(new TnString("scene.max"));
  message.setContent(strings);
  // The lambda copies the encoded bytes into a std::string, which encodeBinary returns as the
  // envelope.
  const std::string envelope = encodeBinary(message, [](const char* bytes, int64_t length) {
    return std::string(bytes, static_cast<size_t>(length));
  });
  const std::string frame =
      blockOf(encodeFrame(envelope.data(), static_cast<int64_t>(envelope.size())));
  // This code takes the frame's first 9 bytes as its header, a version byte and two 32-bit words,
  // as huge_lengths rebuilds it below. body is the rest.
  const std::string body = frame.substr(9);
  writeSeed("frame", "envelope", frame);
  // Three bytes short of the end, and then only 6 of the 9 header bytes.
  writeSeed("frame", "cut_body", frame.substr(0, frame.size() - 3));
  writeSeed("frame", "cut_header", frame.substr(0, 6));
  // Keeps the version byte and the first word, and puts a second word one larger than the
  // envelope's real size.
  writeSeed("frame", "raw_length_lies",
            frame.substr(0, 5) + word(static_cast<uint32_t>(envelope.size() + 1)) + body);
  // 0x04000000 is 64 MiB and 0x10000000 is 256 MiB, both far beyond the body that follows.
  writeSeed("frame", "huge_lengths", "\x02" + word(0x04000000) + word(0x10000000) + body);
  writeSeed("frame", "version_1", "\x01" + frame.substr(1));
  const std::string text = "a text that compresses, a text that compresses";
  writeSeed("frame", "text", blockOf(encodeFrame(text.data(), static_cast<int64_t>(text.size()))));

  // A datagram header here is one version byte and one length word, 5 bytes, as the hand-built
  // seeds below show.
  const std::string datagram =
      blockOf(encodeDatagram(envelope.data(), static_cast<int64_t>(envelope.size())));
  writeSeed("datagram", "envelope", datagram);
  // The length says 60000, but only 20 bytes follow it.
  writeSeed("datagram", "length_past_end", "\x02" + word(60000) + envelope.substr(0, 20));
  writeSeed("datagram", "length_0", "\x02" + word(0) + "abc");
  writeSeed("datagram", "header_only", datagram.substr(0, 5));
  writeSeed("datagram", "version_3", "\x03" + datagram.substr(1));
  // Well framed, but the bodies are no message: the version word alone, and an envelope whose
  // version word is another.
  writeSeed("datagram", "body_version_alone", "\x02" + word(4) + word(1));
  // The first 5 bytes of the real datagram, then word 9 in place of the envelope's first four
  // bytes, then the rest of the envelope.
  writeSeed("datagram", "body_other_version", datagram.substr(0, 5) + word(9) + envelope.substr(4));
}

// Answers a client reads records from: redirects and domain records, true and mislabelled, and
// the contents of supervisor cache files.
void supervisorAnswers() {
  // Each answer is one envelope holding a single record with the given tag.
  const auto answer = [](int32_t tag, TnPack* content) {
    TnMessage message(tag);
    message.setContent(content);
    return binaryOf(message);
  };
  writeSeed("supervisor_answer", "redirect",
            answer(7, new TnHostName(TnString("10.0.0.2"), 50001)));
  writeSeed("supervisor_answer", "domain",
            answer(1, new TnDomain(TnString("north"), TnString("east"), 3)));
  // The tag of the redirect seed, but the content is a domain record and not a host name.
  writeSeed("supervisor_answer", "redirect_to_a_domain", answer(7, new TnDomain(TnString("x"))));
  writeSeed("supervisor_answer", "empty_redirect", binaryOf(TnMessage(7)));
  // The cache seeds are plain text, an address alone and an address followed by a second line.
  writeSeed("supervisor_answer", "cached_address", "192.168.10.254");
  writeSeed("supervisor_answer", "cached_garbage", "192.168.10.254\n; rm -rf /");
}

// The contents of clock cache files, fit and unfit.
void jobSideInput() {
  writeSeed("job_side", "clock_offset", "1001");
  // -2147483648 is the lowest 32-bit int, and 2147483648 at the next line is one past the highest.
  writeSeed("job_side", "clock_lowest", "-2147483648");
  writeSeed("job_side", "clock_beyond", "2147483648");
  writeSeed("job_side", "clock_line_end", "12\n");
  writeSeed("job_side", "clock_plus", "+5");
  writeSeed("job_side", "clock_leading_zeros", "007");
}

// A stand-in worker's answers to a job's life (job_side_answers.cpp): each envelope after its
// length as a 32-bit big-endian word.
std::string answers(std::initializer_list<TnMessage*> messages) {
  // Each message is encoded, written after its length as a big-endian word, and then deleted, so
  // this function owns every pointer in the list. A 300-byte envelope, for instance, is preceded
  // by 00 00 01 2C.
  std::string input;
  for (TnMessage* message : messages) {
    const std::string envelope = binaryOf(*message);
    const uint32_t length = static_cast<uint32_t>(envelope.size());
    for (const int shift : {24, 16, 8, 0}) input += static_cast<char>((length >> shift) & 0xFF);
    input += envelope;
    delete message;
  }
  return input;
}

// Without content the message gets a null content and carries only its tag.
TnMessage* answer(int32_t tag, TnPack* content = nullptr) {
  auto* message = new TnMessage(tag);
  message->setContent(content);
  return message;
}

TnMessage* workAnswer(const char* name, int32_t status, int32_t seq) {
  auto* work = new TnWork();
  work->setName(name).setPid(42).setSubId(3).setSeq(seq).setStatus(TnStatus(status));
  return answer(1, work);
}

void workerAnswers() {
  // A new assignment message is built on each call, because answers() deletes each message it
  // writes.
  const auto assignment = [] {
    auto* held = new TnAssignment();
    held->job().setId(42).setName("render");
    held->subjob().setId(3);
    return answer(1, held);
  };
  writeSeed("job_side_answers", "whole_life",
            answers({assignment(), workAnswer("f1", TN_STATUS_RUNNING, 0), answer(1), answer(1),
                     workAnswer("f2", TN_STATUS_RUNNING, 3), answer(1), answer(1), answer(1)}));
  // Sequence numbers at and just under INT32_MAX, the top of the range.
  writeSeed("job_side_answers", "top_sequence",
            answers({assignment(), workAnswer("f1", TN_STATUS_RUNNING, INT32_MAX), answer(1),
                     answer(1), workAnswer("f2", TN_STATUS_RUNNING, INT32_MAX - 3)}));
  writeSeed("job_side_answers", "general_problems",
            answers({answer(4), assignment(), answer(4), workAnswer("f1", TN_STATUS_RUNNING, 9),
                     answer(4), answer(1), answer(4), answer(1), answer(4)}));
  writeSeed("job_side_answers", "done_and_shutdown",
            answers({assignment(), workAnswer("f1", TN_STATUS_COMPLETE, 0), answer(203)}));
  writeSeed("job_side_answers", "preempted",
            answers({assignment(), workAnswer("f1", TN_STATUS_PENDING, 0)}));
  // A default-built work, a record of another type in place of an assignment, and a message with
  // no content.
  writeSeed("job_side_answers", "wrong_contents",
            answers({answer(1, new TnWork()), answer(1, new TnJobId(42, 3)), answer(1)}));
}

// A job as submission files hold it.
TnJob seedJob(const char* name) {
  // Only name, prototype, priority and one environment value are set; everything else is left as
  // the job is built.
  TnJob job;
  job.setName(TnString(name));
  job.setPrototype(TnString("scene"));
  job.setPriority(5);
  job.env().setValue(TnString("PATH"), TnString("/usr/bin"));
  return job;
}

// The client API's readers of files and of the console.
void clientApiInputs() {
  // job_type.cpp writes each of these seeds as the type's job.conf. Relative and absolute library
  // paths check its rule that a path member is under the folder or absolute.
  writeSeed("job_type", "plain",
            "minimum_tarn_version = 5.3\nrequired_tarn_version = 5.3\ndetail = \"A type\"\n"
            "gui_icon = icon.png\ncallback_library = /abs/callbacks.def\n");
  writeSeed("job_type", "bindings",
            "gui_binding_winnt = w.exe\ngui_job_display_binding = p.exe\n"
            "gui_job_display_library_winnt = w.so\nexecute_binding = run\n"
            "execute_library = lib/run.so\nsubmit_binding = s\nsubmit_library = s.so\n"
            "display_binding = d\ndisplay_library = /abs/d.so\nparent_type = base\n");
  writeSeed("job_type", "defaults",
            "job_priority = 7\njob_flags = export_environment,auto_mount\njob_cpus = 0\n"
            "job_status = blocked\njob_reservations = host.processors=2\n");
  // A version with a plus sign and no digit before its decimal point.
  writeSeed("job_type", "versions", "minimum_tarn_version = 5.4\nrequired_tarn_version = +.5\n");
  writeSeed("job_type", "awkward", awkwardConfigText());

  const TnJob job = seedJob("shot 12");
  TnJobList jobs;
  jobs.append(new TnJob(seedJob("first")));
  jobs.append(new TnJob(seedJob("second")));
  // pack_file.cpp takes format = first byte & 3 and reads into a job list when bit 0x10 is set. So
  // 0 is automatic into a job, 2 is text into a job, 0x11 is binary into a job list and 3 is the
  // other format. The text seeds carry toText as it is, without the <pack> wrapper.
  writeSeed("pack_file", "automatic_binary_job", std::string(1, '\0') + binaryOf(job));
  writeSeed("pack_file", "automatic_text_job_list",
            std::string(1, '\0') + std::string(jobs.toText().view()));
  writeSeed("pack_file", "text_job", std::string(1, '\2') + std::string(job.toText().view()));
  writeSeed("pack_file", "binary_job_list", std::string(1, '\x11') + binaryOf(jobs));
  writeSeed("pack_file", "other_format", std::string(1, '\3') + binaryOf(job));

  // The expected password is the input up to the first CR or LF. That is the text before the line
  // feed, all of "no line end", and for the NUL seed the 3 bytes "a", NUL, "b".
  writeSeed("password_prompt", "line_feed", "secret\nrest");
  writeSeed("password_prompt", "carriage_return", "s\b3cret\r\n");
  writeSeed("password_prompt", "end_of_input", "no line end");
  writeSeed("password_prompt", "nul", bytes("a\0b\n"));
}

// Id texts (an even first byte) and job log files read from an offset (an odd one, whose
// upper bits choose the offset).
void idTextsAndLocalLogs() {
  // Even first bytes select id texts; 0x11, 0x17 and 0x01 are odd and select log reads from
  // different offsets.
  writeSeed("id_text", "subjobs", std::string(1, '\0') + "1-3.0-1");
  writeSeed("id_text", "job_alone", std::string(1, '\0') + "7");
  writeSeed("id_text", "work", std::string(1, '\0') + "5:frame_9.exr");
  writeSeed("id_text", "callbacks", std::string(1, '\0') + "4^1-2x1,9");
  writeSeed("id_text", "refused", std::string(1, '\0') + "7^2.1");
  // 100000 jobs times 100 subjobs is ten million ids from a single text.
  writeSeed("id_text", "too_many", std::string(1, '\0') + "1-100000.1-100");
  writeSeed("id_text", "log_from_start",
            std::string(1, '\x11') + "got work: 7:f1 - started\nline\n");
  writeSeed("id_text", "log_nul", std::string(1, '\x17') + bytes("text\0after"));
  writeSeed("id_text", "log_negative", std::string(1, '\x01') + "\xff\x80 high bytes");
}

}  // namespace

// Takes exactly one argument, the output folder, and prints the usage and returns 2 otherwise.
// root is set before any writer runs. The writers use different names within a target, so running
// them in this order overwrites no seed of another writer. The result is 0 even when some seed
// files could not be opened.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  root = argv[1];
  mkdir(root.c_str(), 0755);
  binaryAndTextForms();
  jobRecords();
  jobSideRecords();
  jobFiles();
  farmRecords();
  farmReplyAndAdminRecords();
  textNodeForms();
  handWritten();
  cipherTexts();
  scriptLines();
  jobSelections();
  valueTrees();
  wireForms();
  supervisorAnswers();
  jobSideInput();
  workerAnswers();
  clientApiInputs();
  idTextsAndLocalLogs();
  return 0;
}

/*
 * Runs the job side of a farm job: it fetches the assignment from the local worker, takes work
 * items from the supervisor one request at a time, reports each item's status and finally reports
 * the subjob to the local worker. All state sits in one function-local static struct that every
 * entry point reads and writes: the owned assignment, the development flag, the development agenda
 * index and the per-item sequence table. Exchanges that may fail repeat through tryUntilAnswered
 * or sendJobReport's own loop. initAssign or setJob must come first, since the work and job calls
 * read the assignment they set.
 */
#include "api/TnJobSide.h"

#include <functional>
#include <memory>

#include "api/TnClientSettings.h"
#include "api/TnJobSideNotice.h"
#include "api/TnLastError.h"
#include "api/TnLocalIdentity.h"
#include "api/TnPackFile.h"
#include "api/TnReplyChecks.h"
#include "api/TnRequestCall.h"
#include "config/TnEnv.h"
#include "core/TnIntHash.h"
#include "core/TnMessage.h"
#include "core/TnWrapping.h"
#include "model/job/TnJobId.h"
#include "net/TnClient.h"
#include "platform/PlatformExit.h"
#include "platform/PlatformRandom.h"

namespace {

// At the 120-second waits of initAssign and reportWork, 1440 tries span up to 172800 s, that is 48
// hours.
constexpr int kTries = 1440;
// With waits doubling from 1 to 5 s, the waits settle between 640 s (start 5: 5, 10, …, 320, 640)
// and 1024 s (start 1 or 4), so 64 tries last many hours.
constexpr int kJobReportTries = 64;
constexpr int kWarnEvery = 5;
constexpr int kWorkerWait = 120;
constexpr int kWorkReportWait = 120;
constexpr int kMaxDoubledWait = 600;
constexpr int32_t kSequenceStep = 3;

// The assignment is owned here; developIndex is the next agenda item development mode hands out;
// sequences maps a work-id text to the last sequence number stored for it.
struct JobSideState {
  std::unique_ptr<TnAssignment> assignment;
  bool develop = false;
  int developIndex = 0;
  TnIntHash sequences;
};

// Created on first use and never guarded, so calls from more than one thread share it
// unsynchronised.
JobSideState& state() {
  static JobSideState current;
  return current;
}

// These overloads let joined mix C strings, TnStrings and numbers in one notice.
void appendPiece(TnString& line, const char* text) { line.append(text); }
void appendPiece(TnString& line, const TnString& text) { line += text; }
void appendPiece(TnString& line, int32_t number) { line.appendInt(number); }

template <class... Pieces>
TnString joined(const Pieces&... pieces) {
  TnString line;
  (appendPiece(line, pieces), ...);
  return line;
}

template <class... Pieces>
void noticeBoth(const Pieces&... pieces) {
  writeNoticeBoth(joined(pieces...));
}

template <class... Pieces>
void noticeOut(const Pieces&... pieces) {
  writeNoticeOut(joined(pieces...));
}

TnString statusName(const TnStatus& status) { return status.name(); }

// Tries the exchange up to 1440 times until it succeeds with a tag other than 4. Before each try
// `drawWait` gives the seconds to wait after it; on tries 0, 5, 10, ... that do not end the run
// `warn` is told whether the exchange failed. A failed exchange skips the wait when the client
// hit its connection limit, since the client has then backed off itself. True when the last
// exchange succeeded, whatever its tag.
bool tryUntilAnswered(TnClient& client, const TnMessage& reply,
                      const std::function<bool()>& exchange, const std::function<int()>& drawWait,
                      const std::function<void(int n, bool failed)>& warn) {
  bool answered = false;
  for (int n = 0; n < kTries; ++n) {
    // Drawn once per try, so a drawnWait gives each try its own random wait.
    const int wait = drawWait();
    answered = exchange();
    // A reply with the general-problem tag counts as unanswered and the loop goes on.
    if (answered && reply.tag() != TN_REPLY_GENERAL_PROBLEM) return true;
    if (n % kWarnEvery == 0) warn(n, !answered);
    if (answered || !client.maxConnectionsHit()) apiSleepSeconds(wait);
  }
  // This can be true with a final general-problem tag, so callers that care check the tag
  // themselves, as reportWork does.
  return answered;
}

std::function<int()> fixedWait(int seconds) {
  return [seconds] { return seconds; };
}

// A random wait of `base` + 1 to `base` + `span` seconds, drawn before each try.
std::function<int()> drawnWait(int base, int span) {
  // With base 60 and span 120, a draw of 0 gives 61 s and a draw of 119 gives 180 s.
  return [base, span] { return platformRandom() % span + 1 + base; };
}

TnRequestCall::Timeout configured() { return TnRequestCall::Timeout::kConfigured; }

// The work-id text's next sequence number, stored before anything is sent, so that a report
// that never gets through still advances it.
int32_t advanceSequence(const TnString& workId, int32_t seq) {
  // The number goes into the table under the work-id text, where reportedWorkSequence later finds
  // it.
  state().sequences.insertCopy(seq, workId);
  return seq;
}

// Walks the pack file's agenda through developIndex; once it runs out, each call returns true with
// status complete, which ends the caller's loop.
bool developRequestWork(TnWork& work) {
  noticeBoth("dev - requesting work.");
  JobSideState& current = state();
  if (!current.assignment) {
    noticeBoth("ERROR: couldn't obtain assignment");
    work.setStatus(TnStatus(TN_STATUS_COMPLETE));
    return false;
  }
  const TnWorkList& agenda = current.assignment->job().agenda();
  if (current.developIndex < agenda.count()) {
    const TnWork& item = *agenda.at(current.developIndex);
    noticeBoth("got work: ", item.name());
    work = item;
    work.setStatus(TnStatus(TN_STATUS_RUNNING));
    ++current.developIndex;
    return true;
  }
  noticeBoth("dev - complete notification - job done.");
  work.setStatus(TnStatus(TN_STATUS_COMPLETE));
  return true;
}

// The sequence number after `seq`: 3 more, wrapping around past the 32-bit range as the peers
// count, since the number comes from a peer and may be any value.
int32_t nextSequence(int32_t seq) { return wrappingSum(seq, kSequenceStep); }

// Sends the received item back to the supervisor with its next sequence number.
void echoWork(TnRequestCall& call, TnWork& item) {
  // The next number is taken from the item the supervisor sent, not from the table, and stored
  // before the echo is tried.
  item.setSeq(advanceSequence(item.workIdText(), nextSequence(item.seq())));
  TnMessage echo(TN_REQUEST_REPORT_WORK);
  TnMessage echoReply;
  echo.setContent(&item);
  TnClient& client = call.client();
  // The outcome is ignored: an echo that never gets through still lets requestWork return the
  // item.
  tryUntilAnswered(
      client, echoReply, [&] { return client.requestSupervisorSub(echo, echoReply); },
      drawnWait(10, 20),
      [](int m, bool failed) {
        if (failed) {
          noticeBoth("WARNING: work status resent: ", m, " tries.");
        } else {
          noticeBoth("WARNING: work status resent ", "(supervisor down?): ", m, " tries.");
        }
      });
  // Cleared so that the message no longer refers to `item`, which lives in the call's reply.
  echo.setContent(nullptr);
  noticeBoth("got work: ", item.pid(), ":", item.name(), " - ", statusName(item.status()));
}

// Status complete makes the caller's loop stop even though the request failed.
bool failWorkRequest(TnWork& work, const char* notice) {
  noticeBoth(notice);
  work.setStatus(TnStatus(TN_STATUS_COMPLETE));
  return false;
}

// Never fails; an incomplete status only draws a warning.
bool developReportWork(const TnWork& work) {
  noticeBoth("dev - reporting status on work: ", work.name(), " - ", statusName(work.status()));
  if (!work.status().isComplete()) noticeBoth("WARNING: work not set to complete.  Is this ok?");
  return true;
}

// Waits `wait` seconds and gives the next wait: doubled while below 600.
int waitAndDouble(int wait) {
  apiSleepSeconds(wait);
  return wait < kMaxDoubledWait ? wait * 2 : wait;
}

}  // namespace

void initAssign() {
  TnEnv env;
  env.captureProcess();
  // A missing variable reads as 0, so the request then names job 0, subjob 0.
  const TnJobId id(env.value("TNJOBID").toInt(), env.value("TNSUBID").toInt());
  TnJobId payload(id);
  TnRequestCall call(TN_REQUEST_JOB_INFO, &payload, configured());
  noticeOut("getting job details for: ", id.id(), ".", id.subId());
  TnClient& client = call.client();
  const bool answered = tryUntilAnswered(
      client, call.reply(),
      [&] {
        // This goes to the local worker, not the supervisor.
        return client.requestWorker(localWorkerHost(client.config()), call.request(), call.reply());
      },
      fixedWait(kWorkerWait),
      [](int n, bool failed) {
        if (failed) {
          noticeOut("WARNING: job query request resent: ", n);
        } else {
          noticeOut("WARNING: init api re-sent. ", "(worker down?): ", n);
        }
      });
  if (!answered) noticeOut("ERROR: unable to contact worker... recommending immediate shutdown.");
  TnAssignment* received = replyContentAs<TnAssignment>(call.reply());
  // Cleared before the reply is examined, so a failed or malformed answer leaves no assignment
  // from an earlier call.
  state().assignment.reset();
  if (received != nullptr) {
    // Detached before the state takes ownership, so the reply and the state do not both hold it.
    call.reply().detachContent();
    state().assignment.reset(received);
  }
}

void setAssignment(TnAssignment* assignment) {
  JobSideState& current = state();
  current.assignment.reset(assignment);
  // A null assignment leaves the development flag as it was.
  if (assignment != nullptr) current.develop = assignment->develop();
}

void setJob(const TnString& packFile) {
  noticeOut("loading development environment. using file: ", packFile);
  JobSideState& current = state();
  current.developIndex = 0;
  current.assignment = std::make_unique<TnAssignment>();
  TnJob& job = current.assignment->job();
  static_cast<void>(loadPackFile(packFile, job, TN_PACK_FILE_AUTOMATIC));
  job.setId(0);
  job.setSubjobStatus(TnStatus(TN_STATUS_PENDING));
  TnSubjob& subjob = current.assignment->subjob();
  subjob.setPid(0);
  subjob.setId(0);
  subjob.setStatus(TnStatus(TN_STATUS_PENDING));
  TnWorkList& agenda = job.agenda();
  for (int i = 0; i < agenda.count(); ++i) agenda.at(i)->setStatus(TnStatus(TN_STATUS_PENDING));
  job.setTodo(agenda.count());
  current.develop = true;
}

const TnAssignment* currentAssignment() { return state().assignment.get(); }

namespace {

// Shared by the four accessors below, so each reports a missing assignment the same way.
TnAssignment* assignmentOrNotice() {
  TnAssignment* assignment = state().assignment.get();
  if (assignment == nullptr) noticeOut("ERROR: couldn't obtain assignment");
  return assignment;
}

}  // namespace

int32_t assignmentJobId() {
  const TnAssignment* assignment = assignmentOrNotice();
  return assignment != nullptr ? assignment->job().id() : 0;
}

int32_t assignmentSubId() {
  const TnAssignment* assignment = assignmentOrNotice();
  return assignment != nullptr ? assignment->subjob().id() : 0;
}

TnSubjob* assignmentSubjob() {
  TnAssignment* assignment = assignmentOrNotice();
  return assignment != nullptr ? &assignment->subjob() : nullptr;
}

TnJob* jobObj() {
  TnAssignment* assignment = assignmentOrNotice();
  return assignment != nullptr ? &assignment->job() : nullptr;
}

// The three failure checks run in order: no answer, empty reply, reply of another type; each hands
// back status complete and false.
bool requestWork(TnWork& work) {
  if (state().develop) return developRequestWork(work);
  const int32_t job = assignmentJobId();
  const int32_t sub = assignmentSubId();
  noticeBoth("requesting work for: ", job, ".", sub);
  TnJobId payload(job, sub);
  TnRequestCall call(TN_REQUEST_REQUEST_WORK, &payload, TnRequestCall::Timeout::kFixed);
  TnClient& client = call.client();
  const bool answered = tryUntilAnswered(
      client, call.reply(),
      [&] { return client.requestSupervisorSub(call.request(), call.reply()); }, drawnWait(60, 120),
      [](int n, bool failed) {
        if (failed) {
          noticeBoth("WARNING: work request resent: ", n, " tries.");
        } else {
          noticeBoth("WARNING: work request resent (supervisor down?): ", n, " tries.");
        }
      });
  if (!answered) {
    return failWorkRequest(work,
                           "ERROR: unable to contact worker... recommending immediate shutdown.");
  }
  if (call.reply().content() == nullptr) {
    return failWorkRequest(work, "ERROR: work request malformed");
  }
  TnWork* item = replyContentAs<TnWork>(call.reply());
  if (item == nullptr) return failWorkRequest(work, "ERROR: worker returned incorrect data");
  // Complete and pending items end the job's loop and are not echoed; only a runnable item is
  // echoed, which raises its sequence number.
  if (item->status().isComplete()) {
    noticeBoth("complete notification - job done: ", item->pid());
  } else if (item->status().isPending()) {
    noticeBoth("preempt order received - job should exit: ", item->pid());
  } else {
    echoWork(call, *item);
  }
  flushOutputStreams();
  // Copied after the echo, so the caller gets the raised sequence number.
  work = *item;
  return true;
}

bool reportWork(TnWork& work) {
  if (state().develop) return developReportWork(work);
  TnRequestCall call(TN_REQUEST_REPORT_WORK, &work, TnRequestCall::Timeout::kFixed);
  if (work.pid() < 0) work.setPid(assignmentJobId());
  if (work.subId() < 0) work.setSubId(assignmentSubId());
  const TnString workId = work.workIdText();
  // Last stored number plus 3: an item never reported reads 0 and is sent with 3, and 3 is stored.
  work.setSeq(advanceSequence(workId, nextSequence(reportedWorkSequence(workId))));
  noticeBoth("reporting status on work for: ", work.pid(), ".", work.subId(), " ", work.name(),
             " - ", statusName(work.status()));
  work.setHost(localHostName());
  TnClient& client = call.client();
  const bool answered = tryUntilAnswered(
      client, call.reply(),
      [&] { return client.requestSupervisorSub(call.request(), call.reply()); },
      fixedWait(kWorkReportWait),
      [](int n, bool failed) {
        if (failed) {
          noticeBoth("WARNING: work report resent: ", n, " tries.");
        } else {
          noticeBoth("WARNING: work report resent (supervisor down?): ", n, " tries.");
        }
      });
  // Checked again because tryUntilAnswered returns true when its last try came back with the
  // general-problem tag.
  if (answered && call.reply().tag() != TN_REPLY_GENERAL_PROBLEM) {
    flushOutputStreams();
    return true;
  }
  noticeBoth("ERROR unable to report on work: ", work.pid(), ".", work.subId(), " - ",
             statusName(work.status()));
  return false;
}

bool reportJob(const TnStatus& status) {
  TnSubjob report;
  report.setStatus(status);
  return sendJobReport(report);
}

bool sendJobReport(const TnSubjob& report) {
  JobSideState& current = state();
  if (!current.assignment) {
    noticeBoth("unable to report job...  assignment not available.");
    return false;
  }
  if (current.develop) {
    noticeBoth("dev - reporting status on job: ", statusName(report.status()));
    return true;
  }
  // A copy, so the caller's subjob keeps its own ids; pid, id and host come from the assignment.
  TnSubjob sent(report);
  sent.setPid(current.assignment->job().id());
  sent.setId(current.assignment->subjob().id());
  sent.setHost(current.assignment->host());
  TnRequestCall call(TN_REQUEST_REPORT_JOB, &sent, configured());
  TnClient& client = call.client();
  int wait = platformRandom() % 5 + 1;
  for (int n = 0; n < kJobReportTries; ++n) {
    const bool answered =
        client.requestWorker(localWorkerHost(client.config()), call.request(), call.reply());
    // A failed exchange gets a tag matching no branch, so it just waits and tries again.
    const int32_t tag = answered ? call.reply().tag() : TN_REPLY_NONE;
    if (tag == TN_REPLY_SHUTDOWN) {
      noticeBoth("received order to shutdown.");
      // The process ends here with status 1; nothing after this runs.
      platformExitProcess(1);
    }
    if (tag == TN_REPLY_JOB_CONFIRMED) {
      noticeBoth("received confirmation from worker.");
      flushOutputStreams();
      return true;
    }
    if (tag == TN_REPLY_GENERAL_PROBLEM) {
      noticeBoth("worker reports a general problem... will retry again.");
    }
    // Each unconfirmed try waits, general problem or not, before the next.
    wait = waitAndDouble(wait);
  }
  noticeBoth("the worker seems dead...  I'm exiting now. ");
  // Reached only after 64 tries without confirmation or shutdown order.
  platformExitProcess(1);
}

TnString localWorkerHost(const TnClientConfig& config) {
  // An empty worker_address means the worker runs on this host.
  return config.workerAddress().length() > 0 ? config.workerAddress() : TnString("127.0.0.1");
}

int32_t reportedWorkSequence(const TnString& workId) { return state().sequences.find(workId); }

// Clears every field of the shared state, so the next test starts as a new process would.
void resetJobSideForTest() {
  JobSideState& current = state();
  current.assignment.reset();
  current.develop = false;
  current.developIndex = 0;
  current.sequences.clear();
}

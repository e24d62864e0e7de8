/*
 * Keeps submitted jobs in jobs_ and answers submissions, job information and job commands from
 * them. answer dispatches by tag: 200 needs a job list and 100 needs a query. Any job command code
 * needs a command record. Any other code, or the wrong content, gives false. submit stamps and
 * keeps copies of the sent jobs; jobInfo returns copies of the jobs the filters select. command
 * changes or removes the selected jobs and returns their ids. Each answer gets tag 1 and newly
 * allocated content handed to answer.setContent.
 */
#include "support/supervisor/TnSupervisorStore.h"

#include <set>
#include <string>

#include "model/farm/TnResult.h"
#include "model/job/TnCommandCodes.h"
#include "model/job/TnStatus.h"
#include "model/job/TnTime.h"

namespace {

constexpr int32_t kSubmitCode = 200;
constexpr int32_t kJobInfoCode = 100;
constexpr int32_t kReplyOk = 1;

template <class R>
const R* contentAs(const TnMessage& request) {
  return dynamic_cast<const R*>(request.content());
}

// The words of a filter's values; a value may hold several, separated by commas ("12,13").
std::set<std::string> filterWords(const TnFilter& filter) {
  std::set<std::string> words;
  for (int i = 0; i < filter.fields().count(); ++i) {
    std::string word;
    // The appended comma flushes the last word, and empty pieces from ",," or a trailing comma are
    // skipped: "12,13" gives {"12", "13"}.
    for (const char c : std::string(filter.fields().at(i)->name().cStr()) + ",") {
      if (c != ',') {
        word += c;
      } else if (!word.empty()) {
        words.insert(word);
        word.clear();
      }
    }
  }
  return words;
}

// The job's value for the filters the store understands; none for the others, which pass.
bool jobValue(const TnJob& job, const TnString& name, std::string& value) {
  if (name == TnString("id")) {
    value = std::to_string(job.id());
  } else if (name == TnString("status")) {
    value = std::to_string(job.status().value());
  } else if (name == TnString("user")) {
    value = job.user().cStr();
  } else {
    return false;
  }
  return true;
}

bool selectedByFilters(const TnFilterList& filters, const TnJob& job) {
  for (int i = 0; i < filters.count(); ++i) {
    const TnFilter& filter = *filters.at(i);
    std::string value;
    // Every filter the store understands must hold. Values are compared as decimal strings, so a
    // status filter has to name the status's number. An empty filter list selects every job.
    if (jobValue(job, filter.name(), value) && filterWords(filter).count(value) == 0) return false;
  }
  return true;
}

bool selectedByCommand(const TnCommand& command, const TnJob& job) {
  // A command's job ids take precedence; only a command without ids falls back to its filters.
  if (command.jobIdList().count() == 0) return selectedByFilters(command.filterList(), job);
  for (int i = 0; i < command.jobIdList().count(); ++i) {
    if (command.jobIdList().at(i)->id() == job.id()) return true;
  }
  return false;
}

// The status a job command leaves a job in; 0 for remove, which takes the job away.
int32_t statusAfter(int32_t code) {
  switch (code) {
    case TN_COMMAND_KILL_JOB:
      return TN_STATUS_KILLED;
    case TN_COMMAND_BLOCK_JOB:
      return TN_STATUS_BLOCKED;
    case TN_COMMAND_SUSPEND_JOB:
      return TN_STATUS_SUSPENDED;
    case TN_COMMAND_RETIRE_JOB:
      return TN_STATUS_COMPLETE;
    case TN_COMMAND_REMOVE_JOB:
      return 0;
    default:  // unblock, resume, requeue, retry, interrupt, preempt
      return TN_STATUS_PENDING;
  }
}

bool isJobCommand(int32_t code) {
  // Submission and job information are checked by their own tags before this list is consulted.
  for (const int32_t known :
       {TN_COMMAND_REMOVE_JOB, TN_COMMAND_RETIRE_JOB, TN_COMMAND_KILL_JOB, TN_COMMAND_INTERRUPT_JOB,
        TN_COMMAND_PREEMPT_JOB, TN_COMMAND_BLOCK_JOB, TN_COMMAND_UNBLOCK_JOB,
        TN_COMMAND_SUSPEND_JOB, TN_COMMAND_RESUME_JOB, TN_COMMAND_REQUEUE_JOB, TN_COMMAND_RETRY_JOB,
        TN_COMMAND_MODIFY_JOB}) {
    if (code == known) return true;
  }
  return false;
}

// A job that names no user or no domain is the sender's: it takes them from the envelope.
void takeSender(const TnMessage& request, TnJob& job) {
  if (job.user().length() == 0) job.setUser(request.user());
  if (job.domain().length() == 0) job.setDomain(request.domain());
}

// The job fields a modify command may change here, enough for the examples.
void applyModify(const TnModifyCommand& modify, TnJob& job) {
  for (int i = 0; i < modify.fields().count(); ++i) {
    const TnString& field = modify.fields().at(i)->name();
    if (field == TnString("priority")) job.setPriority(modify.job().priority());
    if (field == TnString("cpus")) job.setCpus(modify.job().cpus());
    if (field == TnString("name")) job.setName(modify.job().name());
    if (field == TnString("cluster")) job.setCluster(modify.job().cluster());
  }
}

}  // namespace

bool TnSupervisorStore::answer(const TnMessage& request, TnMessage& answer) {
  if (request.tag() == kSubmitCode) {
    const TnJobList* jobs = contentAs<TnJobList>(request);
    if (jobs == nullptr) return false;
    submit(request, *jobs, answer);
    return true;
  }
  if (request.tag() == kJobInfoCode) {
    const TnQuery* query = contentAs<TnQuery>(request);
    if (query == nullptr) return false;
    jobInfo(*query, answer);
    return true;
  }
  const TnCommand* sent = contentAs<TnCommand>(request);
  // The content only has to be a TnCommand here. Whether it is a modify command is decided later,
  // in command.
  if (!isJobCommand(request.tag()) || sent == nullptr) return false;
  command(request.tag(), *sent, answer);
  return true;
}

void TnSupervisorStore::submit(const TnMessage& request, const TnJobList& jobs, TnMessage& answer) {
  // The answer carries copies, so the kept jobs and the answer's jobs are separate objects.
  auto* accepted = new TnJobList;
  TnTime now;
  now.setLocalNow();
  for (int i = 0; i < jobs.count(); ++i) {
    auto* job = new TnJob(*jobs.at(i));
    // Ids increase across all submissions from 1 and are not reused after a removal.
    job->setId(nextId_++);
    job->setStatus(TnStatus(TN_STATUS_PENDING));
    // All jobs of one submission share one submission time.
    job->setTimeSubmit(now);
    takeSender(request, *job);
    jobs_.append(job);
    accepted->append(new TnJob(*job));
  }
  answer.setTag(kReplyOk);
  answer.setContent(accepted);
}

void TnSupervisorStore::jobInfo(const TnQuery& query, TnMessage& answer) const {
  auto* found = new TnJobList;
  for (int i = 0; i < jobs_.count(); ++i) {
    if (selectedByFilters(query.filterList(), *jobs_.at(i))) found->append(new TnJob(*jobs_.at(i)));
  }
  answer.setTag(kReplyOk);
  answer.setContent(found);
}

void TnSupervisorStore::command(int32_t code, const TnCommand& command, TnMessage& answer) {
  auto* result = new TnResult;
  const auto* modify = dynamic_cast<const TnModifyCommand*>(&command);
  // i is advanced only when the job stays at its index. After a removal the next job has moved
  // into slot i.
  for (int i = 0; i < jobs_.count();) {
    TnJob& job = *jobs_.at(i);
    if (!selectedByCommand(command, job)) {
      ++i;
      continue;
    }
    // The id is recorded before the change, so removed jobs are listed in the result too.
    result->jobIdList().append(new TnJobId(job.id()));
    if (code == TN_COMMAND_MODIFY_JOB) {
      // A modify code whose content is not a modify command still selects and lists jobs, but
      // changes none of them.
      if (modify != nullptr) applyModify(*modify, job);
    } else if (statusAfter(code) != 0) {
      job.setStatus(TnStatus(statusAfter(code)));
    } else {
      // The removed job is freed, and i stays put for the job that now sits there.
      delete jobs_.takeAt(i);
      continue;
    }
    ++i;
  }
  answer.setTag(kReplyOk);
  answer.setContent(result);
}

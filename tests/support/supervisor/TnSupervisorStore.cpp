#include "support/supervisor/TnSupervisorStore.h"

#include <set>
#include <string>

#include "model/job/TnStatus.h"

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

bool selects(const TnQuery& query, const TnJob& job) {
  for (int i = 0; i < query.filterList().count(); ++i) {
    const TnFilter& filter = *query.filterList().at(i);
    std::string value;
    if (jobValue(job, filter.name(), value) && filterWords(filter).count(value) == 0) return false;
  }
  return true;
}

}  // namespace

bool TnSupervisorStore::answer(const TnMessage& request, TnMessage& answer) {
  if (request.tag() == kSubmitCode) {
    const TnJobList* jobs = contentAs<TnJobList>(request);
    if (jobs == nullptr) return false;
    submit(*jobs, answer);
    return true;
  }
  if (request.tag() == kJobInfoCode) {
    const TnQuery* query = contentAs<TnQuery>(request);
    if (query == nullptr) return false;
    jobInfo(*query, answer);
    return true;
  }
  return false;
}

void TnSupervisorStore::submit(const TnJobList& jobs, TnMessage& answer) {
  auto* accepted = new TnJobList;
  for (int i = 0; i < jobs.count(); ++i) {
    auto* job = new TnJob(*jobs.at(i));
    job->setId(nextId_++);
    job->setStatus(TnStatus(TN_STATUS_PENDING));
    jobs_.append(job);
    accepted->append(new TnJob(*job));
  }
  answer.setTag(kReplyOk);
  answer.setContent(accepted);
}

void TnSupervisorStore::jobInfo(const TnQuery& query, TnMessage& answer) const {
  auto* found = new TnJobList;
  for (int i = 0; i < jobs_.count(); ++i) {
    if (selects(query, *jobs_.at(i))) found->append(new TnJob(*jobs_.at(i)));
  }
  answer.setTag(kReplyOk);
  answer.setContent(found);
}

/*
 * Resolves a job graph into a flat job list. Each node's job is copied, given the graph's defaults
 * in its unset fields, and appended to the caller's list, and a label table borrows those copies.
 * One pass over the links builds each waiting label's dependency text. A second pass over the
 * nodes gives that text to the copy the table holds and blocks its subjobs.
 */
#include "model/job/TnJobGraph.h"

#include "config/TnFlags.h"
#include "core/TnStringHash.h"
#include "model/job/TnStatus.h"

namespace {

// A label table that borrows its jobs: emptied, never deleting them, however the resolving ends.
struct BorrowedLabels {
  TnJobLabelHash table;
  BorrowedLabels() = default;
  BorrowedLabels(const BorrowedLabels&) = delete;
  BorrowedLabels& operator=(const BorrowedLabels&) = delete;
  ~BorrowedLabels() { table.releaseAll(); }
};

// The job's text field takes the default when it is empty.
void fillText(TnJob& job, const TnString& (TnJob::*get)() const,
              TnJob& (TnJob::*set)(const TnString&), const TnString& fallback) {
  // Only a zero-length text counts as unset.
  if ((job.*get)().length() == 0) (job.*set)(fallback);
}

void fillNumber(TnJob& job, int32_t (TnJob::*get)() const, TnJob& (TnJob::*set)(int32_t),
                int32_t fallback) {
  // Any negative value counts as unset: a priority of -1 under a graph priority of 5 becomes 5,
  // while 0 stays 0.
  if ((job.*get)() < 0) (job.*set)(fallback);
}

// For every label that links end at: "done-job-<start>" of each of those links in link order,
// joined with " and ". One pass over the links, so that resolving costs the nodes plus the links.
TnStringHash waitsByLabel(const TnJobLinkList& links) {
  TnStringHash waits;
  for (int i = 0; i < links.count(); ++i) {
    const TnJobLink& link = *links.at(i);
    // Links from a and b to c give c the text "done-job-a and done-job-b".
    TnString* text = waits.find(link.end());
    if (text != nullptr) {
      *text += " and ";
    } else {
      text = new TnString();
      // A text the table refuses is deleted, and its link adds nothing.
      if (!waits.insertCopy(text, link.end())) {
        delete text;
        continue;
      }
    }
    *text += "done-job-";
    *text += link.start();
  }
  return waits;
}

}  // namespace

TnJob* TnJobLabelHash::insert(TnJob* job, const TnString& label) {
  // Taking the earlier job out first leaves the label to the new job alone and hands the old one
  // back.
  TnJob* before = take(label);
  static_cast<void>(insertCopy(job, label));
  return before;
}

TnString TnJobGraph::flagsText() const { return formatJobFlags(flags_); }

TnJobGraph& TnJobGraph::setFlagsText(const TnString& text) {
  flags_ = parseJobFlags(text);
  return *this;
}

bool TnJobGraph::resolve(TnJobList& out) const {
  BorrowedLabels labels;
  for (int i = 0; i < jobList_.count(); ++i) {
    auto* job = new TnJob(jobList_.at(i)->job());
    fillDefaults(*job);
    // A copy the list refuses is deleted before it reaches the table, so no link can reach it.
    if (!out.append(job)) {
      delete job;
      continue;
    }
    // With a repeated label, the later copy takes the earlier one's place in the table; the
    // earlier copy stays owned by `out`.
    static_cast<void>(labels.table.insert(job, job->label()));
  }
  const TnStringHash waits = waitsByLabel(linkList_);
  for (int i = 0; i < jobList_.count(); ++i) {
    const TnString& label = jobList_.at(i)->job().label();
    const TnString* dependency = waits.find(label);
    if (dependency == nullptr) continue;
    TnJob* job = labels.table.find(label);
    // Null when no copy with this label got into `out`.
    if (job == nullptr) continue;
    job->setDependency(*dependency);
    job->setSubjobStatus(TnStatus(TN_STATUS_BLOCKED));
  }
  return true;
}

void TnJobGraph::fillDefaults(TnJob& job) const {
  fillNumber(job, &TnJob::priority, &TnJob::setPriority, priority_);
  fillNumber(job, &TnJob::localOrder, &TnJob::setLocalOrder, localOrder_);
  fillNumber(job, &TnJob::globalOrder, &TnJob::setGlobalOrder, globalOrder_);
  // Unlike the other numbers, cpus treats 0 as unset too. Any nonzero job flags keep the job's
  // whole mask, not merged with the graph's.
  if (job.cpus() <= 0) job.setCpus(cpus_);
  if (job.flags() == 0) job.setFlags(flags_);
  const struct {
    const TnString& (TnJob::*get)() const;
    TnJob& (TnJob::*set)(const TnString&);
    const TnString& fallback;
  } texts[] = {
      {&TnJob::cluster, &TnJob::setCluster, cluster_},
      {&TnJob::name, &TnJob::setName, name_},
      {&TnJob::user, &TnJob::setUser, user_},
      {&TnJob::domain, &TnJob::setDomain, domain_},
      {&TnJob::requirements, &TnJob::setRequirements, requirements_},
      {&TnJob::reservations, &TnJob::setReservations, reservations_},
      {&TnJob::restrictions, &TnJob::setRestrictions, restrictions_},
      {&TnJob::groups, &TnJob::setGroups, groups_},
      {&TnJob::hosts, &TnJob::setHosts, hosts_},
      {&TnJob::queue, &TnJob::setQueue, queue_},
      {&TnJob::account, &TnJob::setAccount, account_},
  };
  for (const auto& text : texts) fillText(job, text.get, text.set, text.fallback);
}

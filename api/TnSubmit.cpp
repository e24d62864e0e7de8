/*
 * Completes jobs with their defaults, then either sends them to the supervisor or, when a dump
 * name is set, writes them to a file. Submitter ids are applied before the defaults. Within
 * applyJobDefaults the tn.conf settings come before the job type's, and fillIfEmpty lets the first
 * value set win. A function-local counter links the two dry-run steps: dumpSubmission resets it to
 * 1 and each numberDryRunJob hands out the next value.
 */
#include "api/TnSubmit.h"

#include <cstdio>
#include <memory>

#include "api/TnClientSettings.h"
#include "api/TnJobType.h"
#include "api/TnLastError.h"
#include "api/TnPackFile.h"
#include "api/TnReplyChecks.h"
#include "api/TnRequestCall.h"
#include "config/TnClientConfig.h"
#include "config/TnConfig.h"
#include "config/TnConfigFileCache.h"
#include "config/TnEnv.h"
#include "config/TnFlags.h"
#include "net/TnFrame.h"

namespace {

int32_t& dryRunCounter() {
  static int32_t counter = 0;
  return counter;
}

// Replaces the field only when its text has length 0, so a value the job holds is kept and an
// empty `value` leaves the field empty.
void fillIfEmpty(TnJob& job, const TnString& (TnJob::*get)() const,
                 TnJob& (TnJob::*set)(const TnString&), const TnString& value) {
  if ((job.*get)().length() == 0) (job.*set)(value);
}

void applyClientSettings(TnJob& job, const TnClientConfig& config, const TnString& searchPath) {
  job.pathMap().parse(config.clientPathMap());
  fillIfEmpty(job, &TnJob::path, &TnJob::setPath, searchPath);
  fillIfEmpty(job, &TnJob::account, &TnJob::setAccount, config.clientAccount());
  // A negative priority counts as unset; an empty setting leaves it negative for the job type to
  // fill.
  if (job.priority() < 0 && config.clientPriority().length() > 0) {
    job.setPriority(config.clientPriority().toInt());
  }
  fillIfEmpty(job, &TnJob::cluster, &TnJob::setCluster, config.clientCluster());
  fillIfEmpty(job, &TnJob::restrictions, &TnJob::setRestrictions, config.clientRestrictions());
  fillIfEmpty(job, &TnJob::mailAddress, &TnJob::setMailAddress, config.clientMailAddress());
  // Flags are only added here and in applyTypeDefaults, never cleared, so the job's own flags
  // survive.
  job.setFlags(job.flags() | config.clientJobFlags());
}

void applyTypeDefaults(TnJob& job, const TnJobType& type) {
  fillIfEmpty(job, &TnJob::account, &TnJob::setAccount, type.jobAccount());
  if (job.priority() < 0 && type.jobPriority().length() > 0) {
    job.setPriority(type.jobPriority().toInt());
  }
  fillIfEmpty(job, &TnJob::cluster, &TnJob::setCluster, type.jobCluster());
  fillIfEmpty(job, &TnJob::requirements, &TnJob::setRequirements, type.jobRequirements());
  fillIfEmpty(job, &TnJob::restrictions, &TnJob::setRestrictions, type.jobRestrictions());
  fillIfEmpty(job, &TnJob::reservations, &TnJob::setReservations, type.jobReservations());
  fillIfEmpty(job, &TnJob::kind, &TnJob::setKind, type.jobKind());
  fillIfEmpty(job, &TnJob::label, &TnJob::setLabel, type.jobLabel());
  fillIfEmpty(job, &TnJob::hosts, &TnJob::setHosts, type.jobHosts());
  fillIfEmpty(job, &TnJob::groups, &TnJob::setGroups, type.jobGroups());
  job.setFlags(job.flags() | parseJobFlags(type.jobFlags()));
  // Unlike the priority, a non-positive cpu count is replaced whether or not the type gives a
  // value.
  if (job.cpus() <= 0) job.setCpus(type.jobCpus().toInt());
  fillIfEmpty(job, &TnJob::name, &TnJob::setName, type.jobName());
  // A subjob status of value 0 counts as unset.
  if (job.subjobStatus().value() == 0) job.setSubjobStatus(TnStatus(type.jobStatus()));
}

// A job that does not export the environment goes without its variables: they are not copied
// only to be dropped.
void applyEnvironment(TnJob& job, const TnClientConfig& config) {
  TnEnv& env = job.env();
  if ((job.flags() & TN_JOB_FLAG_EXPORT_ENVIRONMENT) != 0) {
    env.captureProcess();
  } else {
    env.clearVariables();
    env.captureFolderAndDrives();
  }
  if ((job.flags() & TN_JOB_FLAG_AUTO_MOUNT) == 0) env.clearDriveMaps();
  env.parseDriveMaps(config.clientDriveMap());
}

void printError(const TnString& text) {
  TnString line("ERROR: ");
  line += text;
  printReplyLine(line.cStr());
}

}  // namespace

TnString submissionSearchPath() {
  TnString path = processVariable("TNPATH");
  TnString userFile = processVariable("HOME");
  userFile += "/.tn.conf";
  const std::shared_ptr<const TnConfig> user = readConfigFileCached(userFile);
  if (user->isLoaded()) {
    // The colon is appended even when TNPATH is empty, so the path then starts with ':'.
    path += ":";
    path += user->value(TnString("template_path"));
  }
  return path;
}

void applySubmitterIds(TnJob& job) {
  const TnString parent = processVariable("TNJOBID");
  if (parent.length() > 0) job.setPid(parent.toInt());
  const TnString group = processVariable("TNPGRPID");
  if (group.length() > 0) job.setPgrp(group.toInt());
}

void applyJobDefaults(TnJob* job, const TnString& searchPath) {
  if (job == nullptr) return;
  for (int i = 0; i < job->children().count(); ++i) {
    applyJobDefaults(job->children().at(i), searchPath);
  }
  const TnClientConfig config;
  applyClientSettings(*job, config, searchPath);
  // The type is found along its own search path, with the tn.conf just read.
  const TnJobType type(job->prototype(), TnJobType::defaultSearchPath(config));
  applyTypeDefaults(*job, type);
  if (type.callbackLibrary().length() > 0) {
    job->callbacks().readDefinitionFile(type.callbackLibrary());
  }
  // The environment comes last because it reads the export and auto-mount flags, which the two
  // steps before may have added.
  applyEnvironment(*job, config);
}

// A request travels in one frame, whose body holds at most kMaxRawLength bytes once inflated;
// a job list of more jobs than that divided by the shortest listed job cannot fit in it.
int64_t submissionJobLimit() {
  // Computed once per process; integer division rounds down, so a 1000-byte body and 300-byte jobs
  // would allow 3.
  static const int64_t limit = kMaxRawLength / bytesOfOneListed<TnJobList, TnJob>();
  return limit;
}

bool submit(TnJobList& jobs, TnJobList& submitted) {
  const TnString searchPath = submissionSearchPath();
  for (int i = 0; i < jobs.count(); ++i) {
    applySubmitterIds(*jobs.at(i));
    applyJobDefaults(jobs.at(i), searchPath);
  }
  // The dry run returns only after the defaults are applied, so the file holds the completed jobs.
  if (dumpName().length() > 0) return dumpSubmission(jobs, submitted);

  TnRequestCall call(TN_REQUEST_SUBMIT, &jobs, TnRequestCall::Timeout::kConfigured);
  if (!call.exchangeWithSupervisor()) {
    lastError() = call.client().lastError();
    return false;
  }
  return takeSubmissionList(call.reply(), submitted);
}

bool dumpSubmission(const TnJobList& jobs, TnJobList& /*submitted*/) {
  dryRunCounter() = 1;
  // A count of zero or less from savePackFile is taken as failure.
  if (savePackFile(dumpName(), jobs, TN_PACK_FILE_TEXT) > 0) return true;
  TnString problem("unable to write the dry run to ");
  problem += dumpName();
  printError(problem);
  return false;
}

bool numberDryRunJob(TnJob& job) {
  // Post-increment: after a dump, the first job numbered gets 1 and the next gets 2.
  job.setId(dryRunCounter()++);
  return true;
}

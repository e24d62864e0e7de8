// The farm's job: what a script submits, what the supervisor answers about, what a modify request
// carries as new values and what an assignment names. It holds the job's identity and owner, its
// scheduling settings, its state, tallies and times, its environment and path map, and five
// lists it owns: subjobs, agenda (work items), variables, callbacks and child jobs, which are
// full jobs in turn; with the list of jobs.
//
// Both forms write the sixty fields in the order of the field table, which is neither the order
// of the tags (1 to 63 without 25, 45 and 46) nor that of the members. Reading a list field (or
// the environment, or the path map) replaces that member, so a job read into one that holds
// lists keeps what was read and nothing beside it.
//
// The user's password travels in the clear in both forms, as peers and stored files need it, but
// it is held in a secure string: it is wiped from memory when given up, the bytes of a document
// that carries it are wiped too, and printing a job shows it as "****".
#pragma once

#include <cstdint>
#include <tuple>

#include "config/TnEnv.h"
#include "config/TnPathmap.h"
#include "core/TnAddress.h"
#include "core/TnDataTree.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnSecureString.h"
#include "core/TnString.h"
#include "model/job/TnCallback.h"
#include "model/job/TnReplacedOnRead.h"
#include "model/job/TnSetters.h"
#include "model/job/TnStatus.h"
#include "model/job/TnStatusTally.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnTime.h"
#include "model/job/TnUncopied.h"
#include "model/job/TnVariable.h"
#include "model/job/TnWork.h"

class TnJob;

// Jobs: a job's children, and the jobs of a submission or of a reply. It owns them; a copy owns
// copies of them.
class TnJobList : public TnTypedList<TnJobList, TnJob> {
 public:
  static constexpr int kTypeCode = 5;
  static constexpr const char* kTypeName = "job_list";
};

class TnJob : public TnRecord<TnJob> {
 public:
  static constexpr int kTypeCode = 1;
  static constexpr const char* kTypeName = "job";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "id", &TnJob::id_),
        tnField(2, "pid", &TnJob::pid_),
        tnField(4, "priority", &TnJob::priority_),
        tnField(31, "local_order", &TnJob::localOrder_),
        tnField(32, "global_order", &TnJob::globalOrder_),
        tnField(3, "pgrp", &TnJob::pgrp_),
        tnField(5, "user", &TnJob::user_),
        tnField(38, "domain", &TnJob::domain_),
        tnField(35, "password", &TnJob::password_),
        tnField(6, "status", &TnJob::status_),
        tnField(7, "subjobs", &TnJob::subjobs_),
        tnField(8, "name", &TnJob::name_),
        tnField(12, "cpus", &TnJob::cpus_),
        tnField(20, "todo", &TnJob::todo_),
        tnField(9, "cluster", &TnJob::cluster_),
        tnField(10, "children", &TnJob::children_),
        tnField(11, "agenda", &TnJob::agenda_),
        tnField(13, "callbacks", &TnJob::callbacks_),
        tnField(14, "requirements", &TnJob::requirements_),
        tnField(30, "reservations", &TnJob::reservations_),
        tnField(34, "restrictions", &TnJob::restrictions_),
        tnField(36, "groups", &TnJob::groups_),
        tnField(37, "hosts", &TnJob::hosts_),
        tnField(41, "host_order", &TnJob::hostOrder_),
        tnField(15, "data", &TnJob::data_),
        tnField(33, "queue", &TnJob::queue_),
        tnField(16, "prototype", &TnJob::prototype_),
        tnField(17, "path", &TnJob::path_),
        tnField(18, "reason", &TnJob::reason_),
        tnField(19, "logpath", &TnJob::logpath_),
        tnField(21, "cpus_tally", &TnJob::cpusTally_),
        tnField(22, "todo_tally", &TnJob::todoTally_),
        tnField(23, "time_submit", &TnJob::timeSubmit_),
        tnField(39, "time_start", &TnJob::timeStart_),
        tnField(24, "time_complete", &TnJob::timeComplete_),
        tnField(26, "flags", &TnJob::flags_),
        tnField(27, "label", &TnJob::label_),
        tnField(28, "account", &TnJob::account_),
        tnField(29, "env", &TnJob::env_),
        tnField(40, "kind", &TnJob::kind_),
        tnField(42, "server_id", &TnJob::serverId_),
        tnField(43, "last_update", &TnJob::lastUpdate_),
        tnField(44, "timeout", &TnJob::timeout_),
        tnField(47, "variables", &TnJob::variables_),
        tnField(48, "agenda_status", &TnJob::agendaStatus_),
        tnField(49, "subjob_status", &TnJob::subjobStatus_),
        tnField(50, "path_map", &TnJob::pathMap_),
        tnField(51, "retry_subjob", &TnJob::retrySubjob_),
        tnField(52, "retry_work", &TnJob::retryWork_),
        tnField(53, "omit_hosts", &TnJob::omitHosts_),
        tnField(60, "omit_groups", &TnJob::omitGroups_),
        tnField(54, "dependency", &TnJob::dependency_),
        tnField(55, "deadline", &TnJob::deadline_),
        tnField(56, "mail_address", &TnJob::mailAddress_),
        tnField(57, "notes", &TnJob::notes_),
        tnField(58, "prototype_path", &TnJob::prototypePath_),
        tnField(59, "source_host", &TnJob::sourceHost_),
        tnField(61, "immediate_cpus", &TnJob::immediateCpus_),
        tnField(62, "mask_status", &TnJob::maskStatus_),
        tnField(63, "eta", &TnJob::eta_),
    };
  }

  TnJob() = default;
  TnJob(const TnJob& other) = default;
  TnJob(TnJob&& other) = default;
  // Copies every field deeply, so the job shares nothing with the other; extra1 to extra3 stay
  // as they were. Assigning a job to itself changes nothing, and a job may be assigned one of its
  // own child jobs.
  TnJob& operator=(const TnJob& other);
  TnJob& operator=(TnJob&& other) = default;
  ~TnJob() override = default;

  // Copies every field except the five lists, reason, prototype_path, source_host and the mask,
  // agenda and subjob statuses, which stay as they were.
  void copyFieldsFrom(const TnJob& other);

  // Strings.
  const TnString& user() const { return user_; }
  TnJob& setUser(const TnString& text) { return storeIn(*this, user_, text); }
  TnJob& setUser(const char* bytes, int32_t count) {
    return storeBytesIn(*this, user_, bytes, count);
  }
  const TnString& domain() const { return domain_; }
  TnJob& setDomain(const TnString& text) { return storeIn(*this, domain_, text); }
  TnJob& setDomain(const char* bytes, int32_t count) {
    return storeBytesIn(*this, domain_, bytes, count);
  }
  // The password is held secure whatever string it is set from.
  const TnString& password() const { return password_; }
  TnJob& setPassword(const TnString& text) { return storeIn(*this, password_, text); }
  TnJob& setPassword(const char* bytes, int32_t count) {
    return storeBytesIn(*this, password_, bytes, count);
  }
  const TnString& name() const { return name_; }
  TnJob& setName(const TnString& text) { return storeIn(*this, name_, text); }
  TnJob& setName(const char* bytes, int32_t count) {
    return storeBytesIn(*this, name_, bytes, count);
  }
  const TnString& label() const { return label_; }
  TnJob& setLabel(const TnString& text) { return storeIn(*this, label_, text); }
  TnJob& setLabel(const char* bytes, int32_t count) {
    return storeBytesIn(*this, label_, bytes, count);
  }
  const TnString& cluster() const { return cluster_; }
  TnJob& setCluster(const TnString& text) { return storeIn(*this, cluster_, text); }
  TnJob& setCluster(const char* bytes, int32_t count) {
    return storeBytesIn(*this, cluster_, bytes, count);
  }
  const TnString& data() const { return data_; }
  TnJob& setData(const TnString& text) { return storeIn(*this, data_, text); }
  TnJob& setData(const char* bytes, int32_t count) {
    return storeBytesIn(*this, data_, bytes, count);
  }
  const TnString& queue() const { return queue_; }
  TnJob& setQueue(const TnString& text) { return storeIn(*this, queue_, text); }
  TnJob& setQueue(const char* bytes, int32_t count) {
    return storeBytesIn(*this, queue_, bytes, count);
  }
  const TnString& prototype() const { return prototype_; }
  TnJob& setPrototype(const TnString& text) { return storeIn(*this, prototype_, text); }
  TnJob& setPrototype(const char* bytes, int32_t count) {
    return storeBytesIn(*this, prototype_, bytes, count);
  }
  const TnString& kind() const { return kind_; }
  TnJob& setKind(const TnString& text) { return storeIn(*this, kind_, text); }
  TnJob& setKind(const char* bytes, int32_t count) {
    return storeBytesIn(*this, kind_, bytes, count);
  }
  const TnString& path() const { return path_; }
  TnJob& setPath(const TnString& text) { return storeIn(*this, path_, text); }
  TnJob& setPath(const char* bytes, int32_t count) {
    return storeBytesIn(*this, path_, bytes, count);
  }
  const TnString& reason() const { return reason_; }
  TnJob& setReason(const TnString& text) { return storeIn(*this, reason_, text); }
  TnJob& setReason(const char* bytes, int32_t count) {
    return storeBytesIn(*this, reason_, bytes, count);
  }
  const TnString& account() const { return account_; }
  TnJob& setAccount(const TnString& text) { return storeIn(*this, account_, text); }
  TnJob& setAccount(const char* bytes, int32_t count) {
    return storeBytesIn(*this, account_, bytes, count);
  }
  const TnString& notes() const { return notes_; }
  TnJob& setNotes(const TnString& text) { return storeIn(*this, notes_, text); }
  TnJob& setNotes(const char* bytes, int32_t count) {
    return storeBytesIn(*this, notes_, bytes, count);
  }
  const TnString& groups() const { return groups_; }
  TnJob& setGroups(const TnString& text) { return storeIn(*this, groups_, text); }
  TnJob& setGroups(const char* bytes, int32_t count) {
    return storeBytesIn(*this, groups_, bytes, count);
  }
  const TnString& hosts() const { return hosts_; }
  TnJob& setHosts(const TnString& text) { return storeIn(*this, hosts_, text); }
  TnJob& setHosts(const char* bytes, int32_t count) {
    return storeBytesIn(*this, hosts_, bytes, count);
  }
  const TnString& omitHosts() const { return omitHosts_; }
  TnJob& setOmitHosts(const TnString& text) { return storeIn(*this, omitHosts_, text); }
  TnJob& setOmitHosts(const char* bytes, int32_t count) {
    return storeBytesIn(*this, omitHosts_, bytes, count);
  }
  const TnString& omitGroups() const { return omitGroups_; }
  TnJob& setOmitGroups(const TnString& text) { return storeIn(*this, omitGroups_, text); }
  TnJob& setOmitGroups(const char* bytes, int32_t count) {
    return storeBytesIn(*this, omitGroups_, bytes, count);
  }
  const TnString& hostOrder() const { return hostOrder_; }
  TnJob& setHostOrder(const TnString& text) { return storeIn(*this, hostOrder_, text); }
  TnJob& setHostOrder(const char* bytes, int32_t count) {
    return storeBytesIn(*this, hostOrder_, bytes, count);
  }
  const TnString& logpath() const { return logpath_; }
  TnJob& setLogpath(const TnString& text) { return storeIn(*this, logpath_, text); }
  TnJob& setLogpath(const char* bytes, int32_t count) {
    return storeBytesIn(*this, logpath_, bytes, count);
  }
  const TnString& restrictions() const { return restrictions_; }
  TnJob& setRestrictions(const TnString& text) { return storeIn(*this, restrictions_, text); }
  TnJob& setRestrictions(const char* bytes, int32_t count) {
    return storeBytesIn(*this, restrictions_, bytes, count);
  }
  const TnString& requirements() const { return requirements_; }
  TnJob& setRequirements(const TnString& text) { return storeIn(*this, requirements_, text); }
  TnJob& setRequirements(const char* bytes, int32_t count) {
    return storeBytesIn(*this, requirements_, bytes, count);
  }
  // A comma list of reservation texts, such as host.processors=2.
  const TnString& reservations() const { return reservations_; }
  TnJob& setReservations(const TnString& text) { return storeIn(*this, reservations_, text); }
  TnJob& setReservations(const char* bytes, int32_t count) {
    return storeBytesIn(*this, reservations_, bytes, count);
  }
  const TnString& dependency() const { return dependency_; }
  TnJob& setDependency(const TnString& text) { return storeIn(*this, dependency_, text); }
  TnJob& setDependency(const char* bytes, int32_t count) {
    return storeBytesIn(*this, dependency_, bytes, count);
  }
  const TnString& mailAddress() const { return mailAddress_; }
  TnJob& setMailAddress(const TnString& text) { return storeIn(*this, mailAddress_, text); }
  TnJob& setMailAddress(const char* bytes, int32_t count) {
    return storeBytesIn(*this, mailAddress_, bytes, count);
  }
  const TnString& prototypePath() const { return prototypePath_; }
  TnJob& setPrototypePath(const TnString& text) { return storeIn(*this, prototypePath_, text); }
  TnJob& setPrototypePath(const char* bytes, int32_t count) {
    return storeBytesIn(*this, prototypePath_, bytes, count);
  }

  // Ints.
  int32_t id() const { return id_; }
  TnJob& setId(int32_t n) { return storeIn(*this, id_, n); }
  int32_t pid() const { return pid_; }
  TnJob& setPid(int32_t n) { return storeIn(*this, pid_, n); }
  int32_t pgrp() const { return pgrp_; }
  TnJob& setPgrp(int32_t n) { return storeIn(*this, pgrp_, n); }
  int32_t priority() const { return priority_; }
  TnJob& setPriority(int32_t n) { return storeIn(*this, priority_, n); }
  int32_t localOrder() const { return localOrder_; }
  TnJob& setLocalOrder(int32_t n) { return storeIn(*this, localOrder_, n); }
  int32_t globalOrder() const { return globalOrder_; }
  TnJob& setGlobalOrder(int32_t n) { return storeIn(*this, globalOrder_, n); }
  int32_t todo() const { return todo_; }
  TnJob& setTodo(int32_t n) { return storeIn(*this, todo_, n); }
  int32_t flags() const { return flags_; }
  TnJob& setFlags(int32_t mask) { return storeIn(*this, flags_, mask); }
  int32_t serverId() const { return serverId_; }
  TnJob& setServerId(int32_t n) { return storeIn(*this, serverId_, n); }
  int32_t timeout() const { return timeout_; }
  TnJob& setTimeout(int32_t n) { return storeIn(*this, timeout_, n); }
  int32_t retrySubjob() const { return retrySubjob_; }
  TnJob& setRetrySubjob(int32_t n) { return storeIn(*this, retrySubjob_, n); }
  int32_t retryWork() const { return retryWork_; }
  TnJob& setRetryWork(int32_t n) { return storeIn(*this, retryWork_, n); }
  int32_t immediateCpus() const { return immediateCpus_; }
  TnJob& setImmediateCpus(int32_t n) { return storeIn(*this, immediateCpus_, n); }
  int32_t cpus() const { return cpus_; }
  // A count of 0 or less is stored as 1. Reading either form stores the count as it comes.
  void setCpus(int32_t n) { cpus_ = n > 0 ? n : 1; }

  // Three ints of the caller's own: written in neither form, not copied, but part of the
  // signature (extra2).
  int32_t extra1() const { return extra1_.value; }
  TnJob& setExtra1(int32_t n) { return storeIn(*this, extra1_.value, n); }
  int32_t extra2() const { return extra2_.value; }
  TnJob& setExtra2(int32_t n) { return storeIn(*this, extra2_.value, n); }
  int32_t extra3() const { return extra3_.value; }
  TnJob& setExtra3(int32_t n) { return storeIn(*this, extra3_.value, n); }

  // States.
  const TnStatus& status() const { return status_; }
  TnJob& setStatus(const TnStatus& status) { return storeIn(*this, status_, status); }
  const TnStatus& subjobStatus() const { return subjobStatus_; }
  TnJob& setSubjobStatus(const TnStatus& status) { return storeIn(*this, subjobStatus_, status); }
  const TnStatus& agendaStatus() const { return agendaStatus_; }
  TnJob& setAgendaStatus(const TnStatus& status) { return storeIn(*this, agendaStatus_, status); }
  const TnStatus& maskStatus() const { return maskStatus_; }
  TnJob& setMaskStatus(const TnStatus& status) { return storeIn(*this, maskStatus_, status); }
  const TnStatusTally& cpusTally() const { return cpusTally_; }
  TnStatusTally& cpusTally() { return cpusTally_; }
  const TnStatusTally& todoTally() const { return todoTally_; }
  TnStatusTally& todoTally() { return todoTally_; }

  // Times.
  const TnTime& timeSubmit() const { return timeSubmit_; }
  TnJob& setTimeSubmit(const TnTime& time) { return storeIn(*this, timeSubmit_, time); }
  const TnTime& timeStart() const { return timeStart_; }
  TnJob& setTimeStart(const TnTime& time) { return storeIn(*this, timeStart_, time); }
  const TnTime& timeComplete() const { return timeComplete_; }
  TnJob& setTimeComplete(const TnTime& time) { return storeIn(*this, timeComplete_, time); }
  const TnTime& eta() const { return eta_; }
  TnJob& setEta(const TnTime& time) { return storeIn(*this, eta_, time); }
  const TnTime& deadline() const { return deadline_; }
  TnJob& setDeadline(const TnTime& time) { return storeIn(*this, deadline_, time); }
  const TnTime& lastUpdate() const { return lastUpdate_; }
  TnJob& setLastUpdate(const TnTime& time) { return storeIn(*this, lastUpdate_, time); }

  TnAddress sourceHost() const { return sourceHost_; }
  TnJob& setSourceHost(const TnAddress& address) { return storeIn(*this, sourceHost_, address); }

  // The lists, which own what callers append to them; and the environment and path map.
  const TnSubjobList& subjobs() const { return subjobs_; }
  TnSubjobList& subjobs() { return subjobs_; }
  const TnWorkList& agenda() const { return agenda_; }
  TnWorkList& agenda() { return agenda_; }
  const TnVariableList& variables() const { return variables_; }
  TnVariableList& variables() { return variables_; }
  const TnCallbackList& callbacks() const { return callbacks_; }
  TnCallbackList& callbacks() { return callbacks_; }
  const TnJobList& children() const { return children_; }
  TnJobList& children() { return children_; }
  const TnEnv& env() const { return env_; }
  TnEnv& env() { return env_; }
  const TnPathmap& pathMap() const { return pathMap_; }
  TnPathmap& pathMap() { return pathMap_; }

  // The flags as names joined by commas ("0" for none), and the flags from such names or from
  // a number; gives the new flags.
  TnString flagsText() const;
  int32_t setFlagsFromText(const TnString& text);

  // The job's package: the data field read as a name/value tree, and replaced by a tree's text.
  TnDataTree dataTree() const;
  TnJob& setDataTree(const TnDataTree& tree);

  bool isPending() const { return status_.isPending(); }
  bool isWaiting() const { return status_.isWaiting(); }
  bool isAssigned() const { return status_.isAssigned(); }
  bool isNone() const { return status_.isNone(); }
  // The grid flag with more than one processor asked for.
  bool isGridMultiCpu() const;
  bool isElite() const;
  // The reservations ask for at least two host processors (host.processors counts 2 or more).
  bool reservesMultipleProcessors() const;

  // id modulo the divisor, negative for a negative id; 0 for a divisor of 0.
  int32_t idModulo(int32_t divisor) const;

  // The job's settings that decide where and when it may run, joined with no separators:
  // cluster, priority, reservations, restrictions, requirements, groups, hosts, flags,
  // local_order, global_order, extra2, omit_hosts, omit_groups and the deadline's seconds,
  // numbers in decimal. Equal settings give equal signatures.
  TnString signature() const;

 private:
  template <std::size_t... I>
  void copyFieldsFromExcept(const TnJob& other, std::index_sequence<I...>);
  template <std::size_t I>
  void copyFieldUnlessKept(const TnJob& other);

  int32_t id_ = 1;
  int32_t pid_ = -1;
  int32_t pgrp_ = -1;
  int32_t priority_ = -1;
  int32_t globalOrder_ = 0;
  int32_t localOrder_ = 0;
  int32_t flags_ = 0;
  TnStatus status_;
  TnStatus maskStatus_;
  TnStatus agendaStatus_;
  TnStatus subjobStatus_;
  TnString user_;
  TnString domain_;
  TnSecureString password_;
  TnString name_;
  TnString label_;
  TnString cluster_;
  TnTime timeSubmit_;
  TnTime timeStart_;
  TnTime timeComplete_;
  TnTime eta_;
  TnString data_;
  TnString queue_;
  TnReplacedOnRead<TnEnv> env_;
  int32_t cpus_ = 1;
  int32_t immediateCpus_ = 0;
  int32_t todo_ = 0;
  TnString prototype_;
  TnString kind_;
  TnString path_;
  TnString reason_;
  TnString account_;
  TnString notes_;
  TnString groups_;
  TnString hosts_;
  TnString omitHosts_;
  TnString omitGroups_;
  TnString hostOrder_;
  TnString logpath_;
  TnString restrictions_;
  TnString requirements_;
  TnString reservations_;
  TnString dependency_;
  TnString mailAddress_;
  TnString prototypePath_;
  TnAddress sourceHost_;
  TnStatusTally cpusTally_;
  TnStatusTally todoTally_;
  TnReplacedOnRead<TnPathmap> pathMap_;
  TnReplacedOnRead<TnSubjobList> subjobs_;
  TnReplacedOnRead<TnVariableList> variables_;
  TnReplacedOnRead<TnJobList> children_;
  TnReplacedOnRead<TnWorkList> agenda_;
  TnReplacedOnRead<TnCallbackList> callbacks_;
  TnTime lastUpdate_;
  TnTime deadline_;
  int32_t timeout_ = -1;
  int32_t serverId_ = 0;
  TnUncopied<int32_t> extra1_;
  TnUncopied<int32_t> extra2_;
  TnUncopied<int32_t> extra3_;
  int32_t retrySubjob_ = -1;
  int32_t retryWork_ = -1;
};

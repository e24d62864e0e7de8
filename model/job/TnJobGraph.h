// Several jobs to be submitted together, with the order in which they must run. Each node holds a
// job and a position for display; each link says that the job labelled by its end waits for the
// job labelled by its start. The graph also carries default settings for the jobs that leave them
// unset. Resolving turns it into a plain list of jobs: each with the defaults filled in, and each
// waiting job with a dependency on the jobs it waits for ("done-job-<label>" texts joined with
// " and ") and its subjobs blocked.
//
// Copies carry every field: the nodes, the links and the default settings.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnHash.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnJob.h"
#include "model/job/TnSetters.h"

class TnJobNode : public TnRecord<TnJobNode> {
 public:
  static constexpr int kTypeCode = 114;
  static constexpr const char* kTypeName = "job_node";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "x", &TnJobNode::x_), tnField(2, "y", &TnJobNode::y_),
                      tnField(3, "job", &TnJobNode::job_)};
  }

  int32_t x() const { return x_; }
  TnJobNode& setX(int32_t n) { return storeIn(*this, x_, n); }
  int32_t y() const { return y_; }
  TnJobNode& setY(int32_t n) { return storeIn(*this, y_, n); }
  const TnJob& job() const { return job_; }
  TnJob& job() { return job_; }

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
  TnJob job_;
};

class TnJobLink : public TnRecord<TnJobLink> {
 public:
  static constexpr int kTypeCode = 111;
  static constexpr const char* kTypeName = "job_link";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "start", &TnJobLink::start_), tnField(2, "end", &TnJobLink::end_)};
  }

  TnJobLink() = default;
  TnJobLink(const TnString& start, const TnString& end) : start_(start), end_(end) {}

  // The label of the job that must finish first.
  const TnString& start() const { return start_; }
  TnJobLink& setStart(const TnString& label) { return storeIn(*this, start_, label); }
  // The label of the job that waits.
  const TnString& end() const { return end_; }
  TnJobLink& setEnd(const TnString& label) { return storeIn(*this, end_, label); }

 private:
  TnString start_;
  TnString end_;
};

class TnJobLinkList : public TnTypedList<TnJobLinkList, TnJobLink> {
 public:
  static constexpr int kTypeCode = 112;
  static constexpr const char* kTypeName = "job_link_list";
};

class TnJobNodeList : public TnTypedList<TnJobNodeList, TnJobNode> {
 public:
  static constexpr int kTypeCode = 115;
  static constexpr const char* kTypeName = "job_node_list";
};

// Jobs by label. Read from either form it owns its jobs; resolving a graph fills one with jobs
// that another list owns and empties it without deleting them.
class TnJobLabelHash : public TnTypedHash<TnJobLabelHash, TnJob> {
 public:
  static constexpr int kTypeCode = 116;
  static constexpr const char* kTypeName = "116";

  // Stores the job under a copy of the label; a job stored under the label before is given back
  // to the caller (none when there was none).
  TnJob* insert(TnJob* job, const TnString& label);
};

class TnJobGraph : public TnRecord<TnJobGraph> {
 public:
  static constexpr int kTypeCode = 113;
  static constexpr const char* kTypeName = "job_graph";
  static constexpr auto fields() {
    return std::tuple{tnField(2, "job_list", &TnJobGraph::jobList_),
                      tnField(1, "job_link_list", &TnJobGraph::linkList_),
                      tnField(4, "priority", &TnJobGraph::priority_),
                      tnField(31, "local_order", &TnJobGraph::localOrder_),
                      tnField(32, "global_order", &TnJobGraph::globalOrder_),
                      tnField(5, "user", &TnJobGraph::user_),
                      tnField(38, "domain", &TnJobGraph::domain_),
                      tnField(8, "name", &TnJobGraph::name_),
                      tnField(12, "cpus", &TnJobGraph::cpus_),
                      tnField(9, "cluster", &TnJobGraph::cluster_),
                      tnField(14, "requirements", &TnJobGraph::requirements_),
                      tnField(30, "reservations", &TnJobGraph::reservations_),
                      tnField(34, "restrictions", &TnJobGraph::restrictions_),
                      tnField(36, "groups", &TnJobGraph::groups_),
                      tnField(37, "hosts", &TnJobGraph::hosts_),
                      tnField(33, "queue", &TnJobGraph::queue_),
                      tnField(26, "flags", &TnJobGraph::flags_),
                      tnField(28, "account", &TnJobGraph::account_),
                      tnField(39, "pgrp", &TnJobGraph::pgrp_)};
  }

  // The nodes and links, which the caller fills.
  const TnJobNodeList& jobList() const { return jobList_; }
  TnJobNodeList& jobList() { return jobList_; }
  const TnJobLinkList& linkList() const { return linkList_; }
  TnJobLinkList& linkList() { return linkList_; }

  int32_t priority() const { return priority_; }
  TnJobGraph& setPriority(int32_t n) { return storeIn(*this, priority_, n); }
  int32_t pgrp() const { return pgrp_; }
  TnJobGraph& setPgrp(int32_t n) { return storeIn(*this, pgrp_, n); }
  int32_t localOrder() const { return localOrder_; }
  TnJobGraph& setLocalOrder(int32_t n) { return storeIn(*this, localOrder_, n); }
  int32_t globalOrder() const { return globalOrder_; }
  TnJobGraph& setGlobalOrder(int32_t n) { return storeIn(*this, globalOrder_, n); }
  int32_t flags() const { return flags_; }
  TnJobGraph& setFlags(int32_t mask) { return storeIn(*this, flags_, mask); }
  int32_t cpus() const { return cpus_; }
  // A count below 1 is stored as 1.
  TnJobGraph& setCpus(int32_t n) { return storeIn(*this, cpus_, n > 0 ? n : 1); }
  // The flags as names joined by commas, and the flags from such names or from a number.
  [[nodiscard]] TnString flagsText() const;
  TnJobGraph& setFlagsText(const TnString& text);

  const TnString& user() const { return user_; }
  TnJobGraph& setUser(const TnString& text) { return storeIn(*this, user_, text); }
  const TnString& domain() const { return domain_; }
  TnJobGraph& setDomain(const TnString& text) { return storeIn(*this, domain_, text); }
  const TnString& name() const { return name_; }
  TnJobGraph& setName(const TnString& text) { return storeIn(*this, name_, text); }
  const TnString& queue() const { return queue_; }
  TnJobGraph& setQueue(const TnString& text) { return storeIn(*this, queue_, text); }
  const TnString& account() const { return account_; }
  TnJobGraph& setAccount(const TnString& text) { return storeIn(*this, account_, text); }
  const TnString& cluster() const { return cluster_; }
  TnJobGraph& setCluster(const TnString& text) { return storeIn(*this, cluster_, text); }
  const TnString& groups() const { return groups_; }
  TnJobGraph& setGroups(const TnString& text) { return storeIn(*this, groups_, text); }
  const TnString& hosts() const { return hosts_; }
  TnJobGraph& setHosts(const TnString& text) { return storeIn(*this, hosts_, text); }
  const TnString& restrictions() const { return restrictions_; }
  TnJobGraph& setRestrictions(const TnString& text) { return storeIn(*this, restrictions_, text); }
  const TnString& requirements() const { return requirements_; }
  TnJobGraph& setRequirements(const TnString& text) { return storeIn(*this, requirements_, text); }
  const TnString& reservations() const { return reservations_; }
  TnJobGraph& setReservations(const TnString& text) { return storeIn(*this, reservations_, text); }

  // Appends to `out`, which owns them, a copy of every node's job in node order, with the
  // graph's defaults in its unset fields (the graph's pgrp is not applied); a job whose label
  // ends links gets the dependency on their start labels and a blocked subjob status. Where
  // labels repeat, the links reach the last job of the label. Always true.
  bool resolve(TnJobList& out) const;

 private:
  // Fills the job's unset fields from the defaults.
  void fillDefaults(TnJob& job) const;

  TnJobLinkList linkList_;
  TnJobNodeList jobList_;
  TnString cluster_;
  int32_t priority_ = -1;
  int32_t globalOrder_ = 0;
  int32_t localOrder_ = 0;
  int32_t flags_ = 0;
  TnString user_;
  TnString domain_;
  TnString name_;
  TnString queue_;
  int32_t cpus_ = 0;
  int32_t pgrp_ = -1;
  TnString account_;
  TnString groups_;
  TnString hosts_;
  TnString restrictions_;
  TnString requirements_;
  TnString reservations_;
};

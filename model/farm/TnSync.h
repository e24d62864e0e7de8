// A copy of a supervisor's state: its jobs, hosts and host configurations, a table of job ids,
// the users' access records, group access records and stored run-as passwords, the time of the
// last update, the server id, the highest job id, and two integers carried as they are (content
// and mode); with the table of job ids by key that it holds.
#pragma once

#include <cstdint>
#include <tuple>

#include "config/TnConfigList.h"
#include "core/TnHash.h"
#include "core/TnRecord.h"
#include "model/farm/TnAccess.h"
#include "model/farm/TnHost.h"
#include "model/job/TnJob.h"
#include "model/job/TnJobId.h"
#include "model/job/TnSetters.h"
#include "model/job/TnTime.h"

// Job ids by key. A copy keeps every entry at the slot index it has in the source, removed slots
// included, so lookups probe the same slots and both forms list the entries in the same order.
class TnJobIdHash : public TnTypedHash<TnJobIdHash, TnJobId> {
 public:
  static constexpr int kTypeCode = 174;
  static constexpr const char* kTypeName = "job_id_hash";
};

class TnSync : public TnRecord<TnSync> {
 public:
  static constexpr int kTypeCode = 171;
  static constexpr const char* kTypeName = "sync";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "jobs", &TnSync::jobs_),
                      tnField(2, "hosts", &TnSync::hosts_),
                      tnField(10, "last_update", &TnSync::lastUpdate_),
                      tnField(11, "jobids", &TnSync::jobids_),
                      tnField(12, "server_id", &TnSync::serverId_),
                      tnField(14, "max_jobid", &TnSync::maxJobid_),
                      tnField(15, "content", &TnSync::content_),
                      tnField(16, "hostconfigs", &TnSync::hostconfigs_),
                      tnField(17, "access", &TnSync::access_),
                      tnField(18, "group_access", &TnSync::groupAccess_),
                      tnField(20, "passwords", &TnSync::passwords_),
                      tnField(21, "mode", &TnSync::mode_)};
  }

  const TnJobList& jobs() const { return jobs_; }
  TnJobList& jobs() { return jobs_; }
  const TnJobIdHash& jobids() const { return jobids_; }
  TnJobIdHash& jobids() { return jobids_; }
  const TnHostList& hosts() const { return hosts_; }
  TnHostList& hosts() { return hosts_; }
  const TnConfigList& hostconfigs() const { return hostconfigs_; }
  TnConfigList& hostconfigs() { return hostconfigs_; }
  const TnAccessList& access() const { return access_; }
  TnAccessList& access() { return access_; }
  const TnPasswordList& passwords() const { return passwords_; }
  TnPasswordList& passwords() { return passwords_; }
  const TnGroupAccessList& groupAccess() const { return groupAccess_; }
  TnGroupAccessList& groupAccess() { return groupAccess_; }
  const TnTime& lastUpdate() const { return lastUpdate_; }
  TnSync& setLastUpdate(const TnTime& time) { return storeIn(*this, lastUpdate_, time); }

  int32_t serverId() const { return serverId_; }
  TnSync& setServerId(int32_t id) { return storeIn(*this, serverId_, id); }
  int32_t maxJobid() const { return maxJobid_; }
  TnSync& setMaxJobid(int32_t id) { return storeIn(*this, maxJobid_, id); }
  int32_t content() const { return content_; }
  TnSync& setContent(int32_t content) { return storeIn(*this, content_, content); }
  int32_t mode() const { return mode_; }
  TnSync& setMode(int32_t mode) { return storeIn(*this, mode_, mode); }

 private:
  TnJobList jobs_;
  TnJobIdHash jobids_;
  TnHostList hosts_;
  TnConfigList hostconfigs_;
  TnAccessList access_;
  TnPasswordList passwords_;
  TnGroupAccessList groupAccess_;
  TnTime lastUpdate_;
  int32_t serverId_ = 0;
  int32_t maxJobid_ = 0;
  int32_t content_ = 0;
  int32_t mode_ = 0;
};

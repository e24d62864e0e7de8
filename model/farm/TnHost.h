// A worker host as the farm knows it: its name, addresses, state, the resources it offers and
// the properties it reports, the subjobs it runs and descriptive texts; with the list of hosts
// that host queries and synchronisation carry. The host holds its resource table as text (a
// comma list of resource texts) and books a job's reservations against it: reserving and
// releasing both take only the kinds a host holds itself (host, scoped, scopedlicense), so that
// what one books the other gives back.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnList.h"
#include "core/TnMacaddress.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/farm/TnState.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnTime.h"

class TnJob;

class TnHost : public TnRecord<TnHost> {
 public:
  static constexpr int kTypeCode = 9;
  static constexpr const char* kTypeName = "host";
  static constexpr auto fields() {
    return std::tuple{
        tnField(2, "name", &TnHost::name_),
        tnField(3, "address", &TnHost::address_),
        tnField(5, "cluster", &TnHost::cluster_),
        tnField(6, "state", &TnHost::state_),
        tnField(7, "resources", &TnHost::resources_),
        tnField(12, "flags", &TnHost::flags_),
        tnField(13, "properties", &TnHost::properties_),
        tnField(14, "stats", &TnHost::stats_),
        tnField(15, "restrictions", &TnHost::restrictions_),
        tnField(16, "groups", &TnHost::groups_),
        tnField(17, "subjobs", &TnHost::subjobs_),
        tnField(18, "locks", &TnHost::locks_),
        tnField(19, "reason", &TnHost::reason_),
        tnField(20, "description", &TnHost::description_),
        tnField(21, "mac_address", &TnHost::macAddress_),
        tnField(22, "job_types", &TnHost::jobTypes_),
        tnField(23, "last_update", &TnHost::lastUpdate_),
    };
  }

  const TnString& name() const { return name_; }
  TnHost& setName(const TnString& text) { return store(name_, text); }
  const TnString& cluster() const { return cluster_; }
  TnHost& setCluster(const TnString& text) { return store(cluster_, text); }
  const TnString& description() const { return description_; }
  TnHost& setDescription(const TnString& text) { return store(description_, text); }
  const TnState& state() const { return state_; }
  TnHost& setState(const TnState& state) { return store(state_, state); }
  // The resource table as text: a comma list of resource texts.
  const TnString& resources() const { return resources_; }
  TnHost& setResources(const TnString& text) { return store(resources_, text); }
  const TnString& restrictions() const { return restrictions_; }
  TnHost& setRestrictions(const TnString& text) { return store(restrictions_, text); }
  const TnString& stats() const { return stats_; }
  TnHost& setStats(const TnString& text) { return store(stats_, text); }
  const TnString& reason() const { return reason_; }
  TnHost& setReason(const TnString& text) { return store(reason_, text); }
  const TnString& properties() const { return properties_; }
  TnHost& setProperties(const TnString& text) { return store(properties_, text); }
  const TnString& groups() const { return groups_; }
  TnHost& setGroups(const TnString& text) { return store(groups_, text); }
  const TnString& locks() const { return locks_; }
  TnHost& setLocks(const TnString& text) { return store(locks_, text); }
  const TnAddress& address() const { return address_; }
  TnHost& setAddress(const TnAddress& address) { return store(address_, address); }
  const TnMacaddress& macAddress() const { return macAddress_; }
  TnHost& setMacAddress(const TnMacaddress& address) { return store(macAddress_, address); }
  const TnString& jobTypes() const { return jobTypes_; }
  TnHost& setJobTypes(const TnString& text) { return store(jobTypes_, text); }
  const TnTime& lastUpdate() const { return lastUpdate_; }
  TnHost& setLastUpdate(const TnTime& time) { return store(lastUpdate_, time); }
  // The subjobs on the host; the host owns them.
  TnSubjobList& subjobs() { return subjobs_; }
  const TnSubjobList& subjobs() const { return subjobs_; }

  // Two numbers the holder of a host may keep with it: copied with the host, never written.
  int32_t firstLocalValue() const { return firstLocalValue_; }
  TnHost& setFirstLocalValue(int32_t value) { return store(firstLocalValue_, value); }
  int32_t secondLocalValue() const { return secondLocalValue_; }
  TnHost& setSecondLocalValue(int32_t value) { return store(secondLocalValue_, value); }

  // The worker flag mask; both forms write the number.
  int32_t flags() const { return flags_; }
  TnHost& setFlags(int32_t mask) { return store(flags_, mask); }
  // The mask as worker flag names.
  TnString flagsText() const;
  // Sets the mask from worker flag names (or a number) and returns it.
  int32_t setFlagsFromText(const TnString& text);

  // Books the host-held reservations of the job's reservation text (a comma list of reservation
  // texts) on the resources whose keys they name, without a fit test (a caller that must not
  // overbook asks the table's canSatisfyNow first), and rewrites the resources text in the
  // table's format and order.
  void reserveReservations(const TnJob& job);
  // Gives the same reservations back and rewrites the resources text likewise.
  void releaseReservations(const TnJob& job);

 private:
  template <class M, class V>
  TnHost& store(M& member, const V& value) {
    member = value;
    return *this;
  }

  TnString name_;
  TnString cluster_;
  TnString description_;
  TnState state_;
  TnString resources_;
  TnString restrictions_;
  TnString stats_;
  TnString reason_;
  TnString properties_;
  TnString groups_;
  TnString locks_;
  TnAddress address_;
  TnMacaddress macAddress_;
  int32_t firstLocalValue_ = 0;
  int32_t secondLocalValue_ = 0;
  int32_t flags_ = 0;
  TnSubjobList subjobs_;
  TnString jobTypes_;
  TnTime lastUpdate_;
};

// Hosts, as host queries and synchronisation carry them. It owns them; a copy owns copies.
class TnHostList : public TnTypedList<TnHostList, TnHost> {
 public:
  static constexpr int kTypeCode = 12;
  static constexpr const char* kTypeName = "host_list";
};

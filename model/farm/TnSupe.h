// One supervisor of the farm: its name, address, state, flags, id, the time of its last
// synchronisation, its total and the farm domain and region it serves; with the list of them.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/farm/TnState.h"
#include "model/job/TnSetters.h"
#include "model/job/TnTime.h"

class TnSupe : public TnRecord<TnSupe> {
 public:
  static constexpr int kTypeCode = 172;
  static constexpr const char* kTypeName = "supe";
  // The field numbers run 1 to 9 in the order of the tuple; the members below are declared in
  // another order.
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "name", &TnSupe::name_),    tnField(2, "address", &TnSupe::address_),
        tnField(3, "state", &TnSupe::state_),  tnField(4, "flags", &TnSupe::flags_),
        tnField(5, "id", &TnSupe::id_),        tnField(6, "lastsync", &TnSupe::lastsync_),
        tnField(7, "total", &TnSupe::total_),  tnField(8, "domain", &TnSupe::domain_),
        tnField(9, "region", &TnSupe::region_)};
  }

  const TnString& name() const { return name_; }
  TnSupe& setName(const TnString& name) { return storeIn(*this, name_, name); }
  const TnString& domain() const { return domain_; }
  TnSupe& setDomain(const TnString& domain) { return storeIn(*this, domain_, domain); }
  const TnString& region() const { return region_; }
  TnSupe& setRegion(const TnString& region) { return storeIn(*this, region_, region); }
  const TnState& state() const { return state_; }
  // To set a state from a typed name, build TnState(name), which gives none for any name other
  // than "down", "active" or "panic".
  TnSupe& setState(const TnState& state) { return storeIn(*this, state_, state); }
  const TnAddress& address() const { return address_; }
  TnSupe& setAddress(const TnAddress& address) { return storeIn(*this, address_, address); }
  int32_t flags() const { return flags_; }
  TnSupe& setFlags(int32_t flags) { return storeIn(*this, flags_, flags); }
  int32_t id() const { return id_; }
  TnSupe& setId(int32_t id) { return storeIn(*this, id_, id); }
  int32_t total() const { return total_; }
  TnSupe& setTotal(int32_t total) { return storeIn(*this, total_, total); }
  // Returned by reference, so a caller who keeps it sees later calls to setLastsync.
  const TnTime& lastsync() const { return lastsync_; }
  TnSupe& setLastsync(const TnTime& time) { return storeIn(*this, lastsync_, time); }

 private:
  // The three texts start empty until they are set.
  TnString name_;
  TnString domain_;
  TnString region_;
  // Defaults to none (code 0), as TnState's default constructor gives.
  TnState state_;
  TnAddress address_;
  int32_t flags_ = 0;
  // Starts at -1, unlike flags and total, which start at 0.
  int32_t id_ = -1;
  int32_t total_ = 0;
  // Default-constructed time until setLastsync.
  TnTime lastsync_;
};

class TnSupeList : public TnTypedList<TnSupeList, TnSupe> {
 public:
  // Code 173 for the list, next to 172 for each supervisor.
  static constexpr int kTypeCode = 173;
  static constexpr const char* kTypeName = "supe_list";
};

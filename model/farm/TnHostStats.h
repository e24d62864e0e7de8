// A host's load figures: its MAC address and six counters of user and system load, memory and
// swap.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnMacaddress.h"
#include "core/TnRecord.h"
#include "model/job/TnSetters.h"

// The six counters are plain signed 32-bit numbers; nothing in this record checks their sign or
// range.
class TnHostStats : public TnRecord<TnHostStats> {
 public:
  // The object factory builds this record from its type code and name, so both must stay distinct
  // from every other record's, such as the host's 9 and the password's 182.
  static constexpr int kTypeCode = 181;
  static constexpr const char* kTypeName = "host_stats";
  static constexpr auto fields() {
    // Tags run 1 to 7 in member order, one per member; the record base reads and writes each
    // member through its tag, name and member pointer.
    return std::tuple{tnField(1, "mac_address", &TnHostStats::macAddress_),
                      tnField(2, "user_load", &TnHostStats::userLoad_),
                      tnField(3, "system_load", &TnHostStats::systemLoad_),
                      tnField(4, "user_memory", &TnHostStats::userMemory_),
                      tnField(5, "system_memory", &TnHostStats::systemMemory_),
                      tnField(6, "user_swap", &TnHostStats::userSwap_),
                      tnField(7, "system_swap", &TnHostStats::systemSwap_)};
  }

  const TnMacaddress& macAddress() const { return macAddress_; }
  // Each setter stores the value and returns the record, so calls chain, as in
  // stats.setUserLoad(3).setSystemLoad(1).
  TnHostStats& setMacAddress(const TnMacaddress& mac) { return storeIn(*this, macAddress_, mac); }
  int32_t userLoad() const { return userLoad_; }
  TnHostStats& setUserLoad(int32_t n) { return storeIn(*this, userLoad_, n); }
  int32_t systemLoad() const { return systemLoad_; }
  TnHostStats& setSystemLoad(int32_t n) { return storeIn(*this, systemLoad_, n); }
  int32_t userMemory() const { return userMemory_; }
  TnHostStats& setUserMemory(int32_t n) { return storeIn(*this, userMemory_, n); }
  int32_t systemMemory() const { return systemMemory_; }
  TnHostStats& setSystemMemory(int32_t n) { return storeIn(*this, systemMemory_, n); }
  int32_t userSwap() const { return userSwap_; }
  TnHostStats& setUserSwap(int32_t n) { return storeIn(*this, userSwap_, n); }
  int32_t systemSwap() const { return systemSwap_; }
  TnHostStats& setSystemSwap(int32_t n) { return storeIn(*this, systemSwap_, n); }

 private:
  TnMacaddress macAddress_;
  // All six counters start at 0 until a setter writes them.
  int32_t userLoad_ = 0;
  int32_t systemLoad_ = 0;
  int32_t userMemory_ = 0;
  int32_t systemMemory_ = 0;
  int32_t userSwap_ = 0;
  int32_t systemSwap_ = 0;
};

// A subscriber's endpoint, an IPv4 address and a port; with the list of subscriptions.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "model/job/TnSetters.h"

class TnSubscription : public TnRecord<TnSubscription> {
 public:
  // The element's own code; the list below has a separate code.
  static constexpr int kTypeCode = 152;
  static constexpr const char* kTypeName = "subscription";
  // The address is field 2 and the port field 1, though the tuple lists the address first.
  static constexpr auto fields() {
    return std::tuple{tnField(2, "address", &TnSubscription::address_),
                      tnField(1, "port", &TnSubscription::port_)};
  }

  int32_t port() const { return port_; }
  // The setters return the subscription itself, so that settings can be chained.
  TnSubscription& setPort(int32_t port) { return storeIn(*this, port_, port); }
  const TnAddress& address() const { return address_; }
  TnSubscription& setAddress(const TnAddress& address) { return storeIn(*this, address_, address); }

 private:
  TnAddress address_;
  // Zero until a port is set; nothing here checks its range.
  int32_t port_ = 0;
};

class TnSubscriptionList : public TnTypedList<TnSubscriptionList, TnSubscription> {
 public:
  // The list's own code and name, separate from the 152 and "subscription" of its elements.
  static constexpr int kTypeCode = 153;
  static constexpr const char* kTypeName = "subscription_list";
};

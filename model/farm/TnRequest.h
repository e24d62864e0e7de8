// A resource request: a reservation of resources for a subjob; with the list of requests.
#pragma once

#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "model/job/TnReservation.h"
#include "model/job/TnSetters.h"
#include "model/job/TnSubjob.h"

// A resource request pairs the reservation a subjob asks for with that subjob; its list type holds
// such requests in order.
class TnRequest : public TnRecord<TnRequest> {
 public:
  static constexpr int kTypeCode = 93;
  static constexpr const char* kTypeName = "request";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "reservation", &TnRequest::reservation_),
                      tnField(2, "subjob", &TnRequest::subjob_)};
  }

  const TnReservation& reservation() const { return reservation_; }
  // The non-const accessors let callers edit the reservation or subjob in place without a setter.
  TnReservation& reservation() { return reservation_; }
  TnRequest& setReservation(const TnReservation& reservation) {
    return storeIn(*this, reservation_, reservation);
  }
  const TnSubjob& subjob() const { return subjob_; }
  TnSubjob& subjob() { return subjob_; }
  TnRequest& setSubjob(const TnSubjob& subjob) { return storeIn(*this, subjob_, subjob); }

 private:
  // The members are declared subjob first, while fields() gives the reservation tag 1 and the
  // subjob tag 2; the tags, not this order, identify each field.
  TnSubjob subjob_;
  TnReservation reservation_;
};

class TnRequestList : public TnTypedList<TnRequestList, TnRequest> {
 public:
  static constexpr int kTypeCode = 94;
  static constexpr const char* kTypeName = "request_list";
};

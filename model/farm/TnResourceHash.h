// The resource table of a host or of the farm: resources by key (host.cpus). It answers whether
// a job's reservations fit, books them and gives them back, and reads and writes itself as the
// comma list of its resources' texts in its slot order. Reservations come as a reservation list
// or as its comma-list text; a reservation whose key names no resource of the table makes the
// fit tests false and is passed over by booking.
#pragma once

#include "core/TnHash.h"
#include "core/TnString.h"
#include "model/farm/TnResource.h"

class TnReservationList;

class TnResourceHash : public TnTypedHash<TnResourceHash, TnResource> {
 public:
  static constexpr int kTypeCode = 67;
  static constexpr const char* kTypeName = "resource_hash";

  using TnHash<TnResource>::insert;
  // Stores the resource, which the table owns from now on, under a copy of the key; an entry of
  // an equal key is replaced and deleted. A resource that cannot be stored is deleted.
  bool insert(TnResource* resource, const TnString& key);

  // Every reservation names a resource that holds it now (fitsNow); an empty list fits.
  bool canSatisfyNow(const TnReservationList& reservations) const;
  bool canSatisfyNow(const TnString& reservations) const;
  // Every reservation names a resource that could ever hold it (fits).
  bool canEverSatisfy(const TnReservationList& reservations) const;
  bool canEverSatisfy(const TnString& reservations) const;

  // Books (gives back) each reservation on the resource of its key, without a fit test.
  void reserveAll(const TnReservationList& reservations);
  void reserveAll(const TnString& reservations);
  void releaseAll(const TnReservationList& reservations);
  void releaseAll(const TnString& reservations);
  // Nothing used on any resource.
  void clearUsage();

  // The short texts (spec texts, which keep rules) in slot order, joined by ","; "" when empty.
  TnString specText() const;
  TnString fullSpecText() const;
  // Replaces the resources by one per piece of the comma list, each under its key; a later
  // piece of an equal key replaces the earlier one.
  void parseSpec(const TnString& text);
};

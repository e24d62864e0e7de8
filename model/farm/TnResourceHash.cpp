/*
 * Tests and books a whole reservation list against the table. Each reservation is looked up by its
 * key, and a member-function pointer picks which resource test (fits or fitsNow) or booking
 * (reserve or release) runs on it. The text overloads first parse the comma-list text into a
 * temporary reservation list. Spec texts are written by collecting the resources into a list in
 * slot order, and read back by rebuilding the table from comma-separated pieces.
 */
#include "model/farm/TnResourceHash.h"

#include "core/TnStringList.h"
#include "core/TnTokenizer.h"
#include "model/job/TnReservation.h"

namespace {

using Test = bool (TnResource::*)(const TnReservation&) const;
using Booking = bool (TnResource::*)(const TnReservation&);

// Returns false at the first missing key or failed test, without looking at the rest.
bool everyReservationPasses(const TnResourceHash& table, const TnReservationList& reservations,
                            Test test) {
  for (int i = 0; i < reservations.count(); ++i) {
    const TnReservation& reservation = *reservations.at(i);
    const TnResource* resource = table.find(reservation.key());
    if (resource == nullptr || !(resource->*test)(reservation)) return false;
  }
  return true;
}

void bookEach(TnResourceHash& table, const TnReservationList& reservations, Booking book) {
  for (int i = 0; i < reservations.count(); ++i) {
    const TnReservation& reservation = *reservations.at(i);
    // A key with no resource is skipped, and the booking's result is ignored.
    if (TnResource* resource = table.find(reservation.key())) (resource->*book)(reservation);
  }
}

TnReservationList parsedReservations(const TnString& text) {
  TnReservationList reservations;
  reservations.parseText(text);
  return reservations;
}

// The texts of the table's resources in slot order.
TnString joinedTexts(const TnResourceHash& table, TnString (TnResource::*write)() const) {
  // collect fills the list with the table's own resources, and releaseAll runs on it before it
  // goes out of scope.
  TnBaseList<TnResource> resources;
  table.collect(resources);
  TnString text = joinElementTexts(resources, write);
  resources.releaseAll();
  return text;
}

}  // namespace

bool TnResourceHash::insert(TnResource* resource, const TnString& key) {
  // The caller gives up the resource either way, so it must not be used after this call.
  if (insertCopy(resource, key)) return true;
  delete resource;
  return false;
}

bool TnResourceHash::canSatisfyNow(const TnReservationList& reservations) const {
  return everyReservationPasses(*this, reservations, &TnResource::fitsNow);
}

bool TnResourceHash::canSatisfyNow(const TnString& reservations) const {
  return canSatisfyNow(parsedReservations(reservations));
}

bool TnResourceHash::canEverSatisfy(const TnReservationList& reservations) const {
  return everyReservationPasses(*this, reservations, &TnResource::fits);
}

bool TnResourceHash::canEverSatisfy(const TnString& reservations) const {
  return canEverSatisfy(parsedReservations(reservations));
}

void TnResourceHash::reserveAll(const TnReservationList& reservations) {
  bookEach(*this, reservations, &TnResource::reserve);
}

void TnResourceHash::reserveAll(const TnString& reservations) {
  reserveAll(parsedReservations(reservations));
}

void TnResourceHash::releaseAll(const TnReservationList& reservations) {
  bookEach(*this, reservations, &TnResource::release);
}

void TnResourceHash::releaseAll(const TnString& reservations) {
  releaseAll(parsedReservations(reservations));
}

void TnResourceHash::clearUsage() {
  forEachLive([](TnString*, TnResource* resource) { resource->clearUsage(); });
}

TnString TnResourceHash::specText() const { return joinedTexts(*this, &TnResource::text); }

TnString TnResourceHash::fullSpecText() const { return joinedTexts(*this, &TnResource::specText); }

void TnResourceHash::parseSpec(const TnString& text) {
  // The old resources go first, so a text with no pieces leaves an empty table.
  clear();
  TnStringList pieces;
  splitCommaList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) {
    auto* resource = new TnResource();
    resource->parseSpec(*pieces.at(i));
    // The key is read after parseSpec, so it is the one the piece names; a piece without "="
    // becomes a resource with zero counts under that key.
    insert(resource, resource->key());
  }
}

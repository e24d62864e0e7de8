#include "model/farm/TnHost.h"

#include "config/TnFlags.h"
#include "model/farm/TnResourceHash.h"
#include "model/job/TnJob.h"
#include "model/job/TnReservation.h"

namespace {

// The reservations of the text of the kinds a host holds itself, in order.
TnReservationList hostHeldReservations(const TnString& text) {
  TnReservationList reservations;
  reservations.parseText(text);
  for (int i = reservations.count() - 1; i >= 0; --i) {
    if (!reservations.at(i)->isHostKind()) delete reservations.takeAt(i);
  }
  return reservations;
}

using Booking = void (TnResourceHash::*)(const TnReservationList&);

// Reads the resources text into a table, books the host-held reservations on it and writes the
// table back.
void bookOnResources(TnString& resources, const TnString& reservations, Booking book) {
  TnResourceHash table;
  table.parseSpec(resources);
  (table.*book)(hostHeldReservations(reservations));
  resources = table.fullSpecText();
}

}  // namespace

TnString TnHost::flagsText() const { return formatWorkerFlags(flags_); }

int32_t TnHost::setFlagsFromText(const TnString& text) {
  flags_ = parseWorkerFlags(text);
  return flags_;
}

void TnHost::reserveReservations(const TnJob& job) {
  bookOnResources(resources_, job.reservations(), &TnResourceHash::reserveAll);
}

void TnHost::releaseReservations(const TnJob& job) {
  bookOnResources(resources_, job.reservations(), &TnResourceHash::releaseAll);
}

// Reservation texts as a job carries them: one reservation, the comma list, the table by key and
// the job's test for several host processors. A reservation of a known kind whose name holds
// nothing that the texts split at, and whose count is not negative, reads back from its own text
// as it was, and so does a list of such reservations.
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "model/job/TnReservation.h"

namespace {

// Bytes that end an expression word or a comma-list piece, or begin a quoted or braced part.
bool splitsText(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
         (c != 0 && std::strchr("\"'{},!&|()*+-/:?<=>", c) != nullptr);
}

bool readsBack(const TnReservation& reservation) {
  if (reservation.kind() < TN_RESOURCE_UNLIMITED ||
      reservation.kind() > TN_RESOURCE_SCOPEDLICENSE || reservation.count() < 0) {
    return false;
  }
  const TnString& name = reservation.name();
  for (int32_t i = 0; i < name.length(); ++i) {
    if (splitsText(name.charAt(i))) return false;
  }
  return true;
}

bool sameReservation(const TnReservation& a, const TnReservation& b) {
  return a.kind() == b.kind() && a.name() == b.name() && a.count() == b.count() &&
         a.maximum() == b.maximum();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TnString text = fuzzString(data, size);

  TnReservationList list;
  list.parseText(text);
  bool allReadBack = true;
  for (int i = 0; i < list.count(); ++i) {
    const TnReservation& reservation = *list.at(i);
    if (!readsBack(reservation)) {
      allReadBack = false;
      continue;
    }
    const TnReservation again(reservation.toText());
    FUZZ_CHECK(sameReservation(again, reservation));
    TnReservation keyed;
    keyed.parseKey(reservation.key());
    FUZZ_CHECK(keyed.kind() == reservation.kind() && keyed.name() == reservation.name());
  }
  const TnString written = list.text();
  if (allReadBack) {
    TnReservationList again;
    again.parseText(written);
    FUZZ_CHECK(again.count() == list.count());
    FUZZ_CHECK(again.text() == written);
  }

  TnReservationHash table;
  table.parse(text);
  FUZZ_CHECK(table.count() <= list.count());
  table.toText();
  reservesMultipleProcessors(text);
  return 0;
}

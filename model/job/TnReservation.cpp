/*
 * Reads and writes reservation texts for one reservation, the ordered list and the table by key.
 * toText builds a text from the key and, for counted kinds, the count and the maximum's mark.
 * parse tokenizes a text and sets only the fields the text holds. The list and the table both
 * split comma lists through forEachReservation and join through appendJoined; the list keeps
 * order, while the table stores each reservation under its own key.
 */
#include "model/job/TnReservation.h"

#include "core/TnStringList.h"
#include "core/TnTokenizer.h"

namespace {

// A reservation text names its key (token 0), "=" (token 1, never checked), the count, the
// maximum's mark and the maximum: reading looks at no token after these.
constexpr int32_t kAmountToken = 2;
constexpr int32_t kMarkToken = 3;
constexpr int32_t kLimitToken = 4;
constexpr int32_t kTokensRead = 5;

// The kinds that write "=" and a count are host through scopedlicense, codes 2 to 6; unlimited (1)
// and unknown codes fall outside.
bool counts(int32_t kind) { return kind >= TN_RESOURCE_HOST && kind <= TN_RESOURCE_SCOPEDLICENSE; }

// The pieces of a comma list, each read into a new default reservation, in order.
template <class Keep>
void forEachReservation(const TnString& text, Keep keep) {
  TnStringList pieces;
  splitCommaList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) keep(new TnReservation(*pieces.at(i)));
}

// A reservation's text is never empty (its key holds a "."), so an empty text is the start.
void appendJoined(TnString& out, const TnReservation& reservation) {
  if (out.length() > 0) out += ",";
  out += reservation.toText();
}

}  // namespace

TnReservation::TnReservation(int32_t kind, const TnString& name, int32_t count)
    : name_(name), count_(count), kind_(kind) {}

TnReservation::TnReservation(const TnString& text) { parse(text); }

TnReservation& TnReservation::setKindName(const TnString& word) {
  kind_ = resourceKindOfWord(word);
  return *this;
}

TnString TnReservation::key() const { return resourceKey(kindName(), name_); }

TnReservation& TnReservation::parseKey(const TnString& key) {
  TnResourceKey read = readResourceKey(key);
  kind_ = read.kind;
  name_ = read.name;
  return *this;
}

TnString TnReservation::toText() const {
  TnString text = key();
  // An unlimited key stands alone. An unknown kind, whose key word is already "unknown", gets
  // "unknown" right after the name and no count.
  if (kind_ == TN_RESOURCE_UNLIMITED) return text;
  if (!counts(kind_)) {
    text += "unknown";
    return text;
  }
  text += "=";
  text.appendInt(count_);
  // A maximum of 0 writes nothing after the count. Count 2 with maximum 4 gives
  // host.processors=2-4, and with maximum -1 gives host.processors=2+.
  if (maximum_ == kTakeWhole) {
    text += "+";
  } else if (maximum_ == kTakeWholeAlone) {
    text += "*";
  } else if (maximum_ > 0) {
    text += "-";
    text.appendInt(maximum_);
  }
  return text;
}

TnReservation& TnReservation::parse(const TnString& text) {
  TnStringList tokens;
  tokenizeExpression(text, tokens, kTokensRead);
  if (tokens.count() == 0) return *this;
  parseKey(*tokens.at(0));
  // Only host reads a maximum. Global through scopedlicense read the count alone, and unlimited or
  // unknown kinds read neither, so their count and maximum keep their values.
  if (kind_ == TN_RESOURCE_HOST) {
    readHostAmount(tokens);
  } else if (kindInRange3To6() && tokens.count() > kAmountToken) {
    count_ = tokens.at(kAmountToken)->toInt();
  }
  return *this;
}

void TnReservation::readHostAmount(const TnStringList& tokens) {
  if (tokens.count() <= kAmountToken) return;
  const TnString& amount = *tokens.at(kAmountToken);
  // "all" takes the whole host alone: count 1, maximum -2, and no further token is read.
  if (amount == "all") {
    count_ = 1;
    maximum_ = kTakeWholeAlone;
    return;
  }
  count_ = amount.toInt();
  if (tokens.count() > kMarkToken) {
    const TnString& mark = *tokens.at(kMarkToken);
    if (mark == "+") maximum_ = kTakeWhole;
    if (mark == "*") maximum_ = kTakeWholeAlone;
  }
  // A positive limit token replaces whatever the mark set; a limit of 0 or less leaves it.
  if (tokens.count() > kLimitToken) {
    const int32_t limit = tokens.at(kLimitToken)->toInt();
    if (limit > 0) maximum_ = limit;
  }
}

bool TnReservation::isHostKind() const {
  return kind_ == TN_RESOURCE_HOST || kind_ == TN_RESOURCE_SCOPED ||
         kind_ == TN_RESOURCE_SCOPEDLICENSE;
}

bool TnReservation::kindInRange3To6() const {
  return kind_ >= TN_RESOURCE_GLOBAL && kind_ <= TN_RESOURCE_SCOPEDLICENSE;
}

TnString TnReservationList::text() const {
  TnString out;
  for (int i = 0; i < count(); ++i) appendJoined(out, *at(i));
  return out;
}

void TnReservationList::parseText(const TnString& text) {
  // The list is cleared first so that the text replaces it. A reservation the list does not take
  // is deleted here.
  clear();
  forEachReservation(text, [this](TnReservation* reservation) {
    if (!append(reservation)) delete reservation;
  });
}

bool TnReservationHash::insert(TnReservation* reservation, const TnString& key) {
  if (insertCopy(reservation, key)) return true;
  delete reservation;
  return false;
}

TnString TnReservationHash::toText() const {
  TnString out;
  // A null reservation is skipped, adding neither text nor comma.
  forEachLive([&out](const TnString*, const TnReservation* reservation) {
    if (reservation != nullptr) appendJoined(out, *reservation);
  });
  return out;
}

void TnReservationHash::parse(const TnString& text) {
  clear();
  forEachReservation(
      text, [this](TnReservation* reservation) { insert(reservation, reservation->key()); });
}

bool reservesMultipleProcessors(const TnString& reservations) {
  TnReservationHash table;
  table.parse(reservations);
  // Only the exact key host.processors counts, so a table without that key gives false.
  const TnReservation* processors = table.find("host.processors");
  return processors != nullptr && processors->count() >= 2;
}

/*
 * Keeps one resource's counts and books reservations on them. fits and fitsNow test a reservation
 * against the total and the free amount; reserve adds what bookedAmount computes, and release
 * takes back the reservation's count. Arithmetic is done in 64 bits and clamped back to 32 by
 * within32Bits, so counts saturate instead of wrapping. A spec text becomes either a value rule,
 * which sets the total on each evaluateRule, or used/total numbers.
 */
#include "model/farm/TnResource.h"

#include <algorithm>
#include <limits>

#include "core/TnStringList.h"
#include "core/TnTokenizer.h"
#include "model/job/TnReservation.h"

namespace {

// The kinds that count their resource: host to scopedlicense.
bool isCountedKind(int32_t kind) {
  return kind >= TN_RESOURCE_HOST && kind <= TN_RESOURCE_SCOPEDLICENSE;
}

// Saturates at the int32 limits: 3000000000 becomes 2147483647, and -3000000000 becomes
// -2147483648.
int32_t within32Bits(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The free amount floors at 0: total 4 with used 6 gives 0, not -2.
int64_t freeAmount(int64_t total, int64_t used) { return std::max<int64_t>(0, total - used); }

// What a reservation books on a resource with this total and used count; never negative.
int64_t bookedAmount(const TnReservation& reservation, int32_t total, int32_t used) {
  const int32_t maximum = reservation.maximum();
  // Example: total 8 and used 3 book 5, everything that is free, whatever the count.
  if (maximum == TnReservation::kTakeWhole || maximum == TnReservation::kTakeWholeAlone) {
    return freeAmount(total, used);
  }
  // A positive maximum caps the free amount: maximum 2 with 5 free books 2, and maximum 10 books
  // 5. The count is not consulted on this path.
  if (maximum > 0) return std::min<int64_t>(maximum, freeAmount(total, used));
  // Any other maximum books the count, with a negative count read as 0.
  return std::max(0, reservation.count());
}

}  // namespace

TnResource::TnResource(int32_t kind, const TnString& name, int32_t total, int32_t used)
    : name_(name), total_(total), used_(used), kind_(kind) {}

TnResource::TnResource(const TnString& spec) { parseSpec(spec); }

TnResource::TnResource(const TnResource& other)
    : TnRecord(other),
      name_(other.name_),
      total_(other.total_),
      used_(other.used_),
      kind_(other.kind_) {}

TnResource& TnResource::operator=(const TnResource& other) {
  name_ = other.name_;
  total_ = other.total_;
  used_ = other.used_;
  kind_ = other.kind_;
  return *this;
}

TnResource::~TnResource() = default;

TnResource& TnResource::setName(const TnString& name) {
  name_ = name;
  return *this;
}

TnResource& TnResource::setTotal(int32_t total) {
  total_ = total;
  return *this;
}

TnResource& TnResource::setUsed(int32_t used) {
  used_ = used;
  return *this;
}

TnResource& TnResource::setKind(int32_t kind) {
  kind_ = kind;
  return *this;
}

// The subtraction is widened first, so total 2147483647 with used -1 returns 2147483647 instead of
// overflowing.
int32_t TnResource::available() const { return within32Bits(int64_t{total_} - used_); }

TnString TnResource::kindName() const { return resourceKindWord(kind_); }

TnResource& TnResource::setKindFromName(const TnString& word) {
  kind_ = resourceKindOfWord(word);
  return *this;
}

TnString TnResource::key() const { return resourceKey(kindName(), name_); }

TnResource& TnResource::setKeyFromText(const TnString& key) {
  TnResourceKey read = readResourceKey(key);
  kind_ = read.kind;
  name_ = read.name;
  return *this;
}

bool TnResource::fits(const TnReservation& reservation) const {
  if (reservation.kind() != kind_) return false;
  // Only the total matters here, not what is used, so a full resource still fits.
  return kind_ == TN_RESOURCE_UNLIMITED || reservation.count() <= total_;
}

bool TnResource::fitsNow(const TnReservation& reservation) const {
  if (reservation.kind() != kind_) return false;
  if (kind_ == TN_RESOURCE_UNLIMITED) return true;
  // Exclusive booking: with used 1 the test fails even when the count would fit in what is free.
  if (reservation.maximum() == TnReservation::kTakeWholeAlone) {
    return used_ == 0 && reservation.count() <= total_;
  }
  // With total 8 and used 3, a count of at most 5 passes.
  return reservation.count() <= int64_t{total_} - used_;
}

bool TnResource::reserve(const TnReservation& reservation) {
  // Adds in 64 bits and then clamps, so used never passes the int32 maximum.
  used_ = within32Bits(used_ + bookedAmount(reservation, total_, used_));
  return true;
}

bool TnResource::release(const TnReservation& reservation) {
  // Subtracts the count, not what reserve booked: with used 5 a count of 1 leaves 4, and a count
  // of 7 stops at 0.
  used_ = within32Bits(std::max<int64_t>(0, int64_t{used_} - std::max(0, reservation.count())));
  return true;
}

TnString TnResource::text() const {
  // An unlimited resource has no counts to show, so only the key is written.
  if (kind_ == TN_RESOURCE_UNLIMITED) return key();
  if (!isCountedKind(kind_)) return TnString();
  TnString text = key();
  text.appendChar('=');
  text.appendInt(used_);
  text.appendChar('/');
  text.appendInt(total_);
  return text;
}

TnString TnResource::specText() const {
  // Rules are written only for counted kinds; any other kind falls back to the short text, even
  // with a rule attached.
  if (rule_ == nullptr || !isCountedKind(kind_)) return text();
  TnString text = key();
  text.appendChar('=');
  text += rule_->formText();
  return text;
}

void TnResource::parseSpec(const TnString& text) {
  TnString key;
  TnString value;
  const bool hasValue = splitKeyValue(text, key, value);
  // The key is set even without "=", unlike a property, so "host.cpus" alone changes kind and name
  // and keeps the counts.
  setKeyFromText(key);
  if (!hasValue) return;
  if (std::unique_ptr<TnValueRule> rule = makeValueRule(value)) {
    setRule(std::move(rule));
    return;
  }
  TnStringList tokens;
  tokenizeExpression(value, tokens);
  // One token is the total, with nothing used; three or more give used from the first token and
  // total from the third; exactly two tokens change nothing.
  if (tokens.count() == 0 || !isCountedKind(kind_)) return;
  if (tokens.count() == 1) {
    used_ = 0;
    total_ = tokens.at(0)->toInt();
  } else if (tokens.count() >= 3) {
    used_ = tokens.at(0)->toInt();
    total_ = tokens.at(2)->toInt();
  }
}

TnResource& TnResource::setRule(std::unique_ptr<TnValueRule> rule) {
  // Unlike a property's setRule, no evaluation runs here; the total changes only at the next
  // evaluateRule.
  rule_ = std::move(rule);
  return *this;
}

bool TnResource::evaluateRule(TnStringHash& properties) {
  if (rule_ == nullptr) return false;
  rule_->evaluate(properties);
  // The integer of the rule's text becomes the total; used is not checked against it, so a lower
  // total can leave used above total.
  const int32_t total = rule_->value().toInt();
  const bool changed = total != total_;
  total_ = total;
  return changed;
}

/*
 * Implements a tally's arithmetic, its lookup by status code and its one-line text. Every walk
 * over all counters goes through fields(), so add, total, text and setFromText follow the order of
 * that tuple, not the order in which the members are declared. counterFor turns a code into a
 * member pointer, which addStatus and countOf then apply to the object.
 */
#include "model/job/TnStatusTally.h"

#include <limits>

#include "core/TnWrapping.h"
#include "model/job/TnStatus.h"

namespace {

// Folds the counters left to right through wrappingSum, starting from 0.
template <class... Counters>
int32_t sumOf(Counters... counters) {
  int32_t sum = 0;
  ((sum = wrappingSum(sum, counters)), ...);
  return sum;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `at` as a number, saturated at the int32 maximum; `at` moves past it.
int32_t takeDigits(const char* text, int32_t length, int32_t& at) {
  // Kept in 64 bits so that value * 10 + digit stays exact before the clamp; the largest it can
  // reach is 2147483647 * 10 + 9. Once saturated, later digits are still consumed, so
  // "99999999999" reads as 2147483647 and `at` ends after the last 9.
  int64_t value = 0;
  for (; at < length && isDigit(text[at]); ++at) {
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(value);
}

void skipSpaces(const char* text, int32_t length, int32_t& at) {
  while (at < length && text[at] == ' ') ++at;
}

// Calls `visit` with every counter of the tally, in wire order.
template <class Tally, class F>
void forEachCounter(Tally& tally, F&& visit) {
  std::apply([&](const auto&... field) { (visit(tally.*(field.member)), ...); },
             TnStatusTally::fields());
}

}  // namespace

void TnStatusTally::add(const TnStatusTally& other) {
  std::apply(
      [&](const auto&... field) {
        ((this->*(field.member) = wrappingSum(this->*(field.member), other.*(field.member))), ...);
      },
      fields());
}

// Any code outside the ten cases, negative ones included, maps to unknown_, so addStatus and
// countOf accept every int32.
int32_t TnStatusTally::*TnStatusTally::counterFor(int32_t code) {
  switch (code) {
    case TN_STATUS_RUNNING:
      return &TnStatusTally::running_;
    case TN_STATUS_BLOCKED:
      return &TnStatusTally::blocked_;
    case TN_STATUS_COMPLETE:
      return &TnStatusTally::complete_;
    case TN_STATUS_PENDING:
      return &TnStatusTally::pending_;
    case TN_STATUS_SUSPENDED:
      return &TnStatusTally::suspended_;
    case TN_STATUS_FAILED:
      return &TnStatusTally::failed_;
    case TN_STATUS_KILLED:
      return &TnStatusTally::killed_;
    case TN_STATUS_WAITING:
      return &TnStatusTally::waiting_;
    case TN_STATUS_WARNING:
      return &TnStatusTally::warning_;
    case TN_STATUS_BADLOGIN:
      return &TnStatusTally::badlogin_;
    default:
      return &TnStatusTally::unknown_;
  }
}

TnStatusTally& TnStatusTally::addStatus(int32_t code, int32_t n) {
  int32_t& counter = this->*counterFor(code);
  counter = wrappingSum(counter, n);
  return *this;
}

int32_t TnStatusTally::countOf(int32_t code) const { return this->*counterFor(code); }

int32_t TnStatusTally::doneTotal() const { return sumOf(complete_, failed_, killed_, warning_); }

int32_t TnStatusTally::activeTotal() const {
  return sumOf(blocked_, waiting_, suspended_, pending_, running_);
}

int32_t TnStatusTally::assignedTotal() const { return sumOf(waiting_, suspended_, running_); }

int32_t TnStatusTally::total() const {
  int32_t sum = 0;
  forEachCounter(*this, [&sum](int32_t counter) { sum = wrappingSum(sum, counter); });
  return sum;
}

TnString TnStatusTally::text() const {
  TnString text;
  forEachCounter(*this, [&text](int32_t counter) {
    // Every counter appends at least one digit, so a non-empty text means a separator is due; a
    // cleared tally gives eleven zeros separated by single blanks.
    if (text.length() > 0) text.appendChar(' ');
    text.appendInt(counter);
  });
  return text;
}

void TnStatusTally::setFromText(const TnString& text) {
  const char* bytes = text.cStr();
  const int32_t length = text.length();
  int32_t at = 0;
  bool first = true;
  forEachCounter(*this, [&](int32_t& counter) {
    // The first counter gets no skip, so a leading blank makes running read 0 and shifts every
    // number one place: " 5" gives running 0 and blocked 5.
    if (!first) skipSpaces(bytes, length, at);
    first = false;
    counter = takeDigits(bytes, length, at);
  });
}

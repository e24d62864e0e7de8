// How many subjobs, work items or processors are in each state: eleven counters, with the sums
// of the done, active and assigned classes and a one-line text of all of them. The forms carry
// the counters in wire order (running, blocked, complete, pending, suspended, failed, killed,
// waiting, unknown, warning, badlogin) under tags 0 to 10. None, saved, paused and every code
// outside the table are counted as unknown.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnStatusTally : public TnRecord<TnStatusTally> {
 public:
  static constexpr int kTypeCode = 32;
  static constexpr const char* kTypeName = "status_tally";
  static constexpr auto fields() {
    return std::tuple{
        tnField(0, "running", &TnStatusTally::running_),
        tnField(1, "blocked", &TnStatusTally::blocked_),
        tnField(2, "complete", &TnStatusTally::complete_),
        tnField(3, "pending", &TnStatusTally::pending_),
        tnField(4, "suspended", &TnStatusTally::suspended_),
        tnField(5, "failed", &TnStatusTally::failed_),
        tnField(6, "killed", &TnStatusTally::killed_),
        tnField(7, "waiting", &TnStatusTally::waiting_),
        tnField(8, "unknown", &TnStatusTally::unknown_),
        tnField(9, "warning", &TnStatusTally::warning_),
        tnField(10, "badlogin", &TnStatusTally::badlogin_),
    };
  }

  int32_t running() const { return running_; }
  int32_t blocked() const { return blocked_; }
  int32_t complete() const { return complete_; }
  int32_t pending() const { return pending_; }
  int32_t suspended() const { return suspended_; }
  int32_t failed() const { return failed_; }
  int32_t killed() const { return killed_; }
  int32_t waiting() const { return waiting_; }
  int32_t unknown() const { return unknown_; }
  int32_t warning() const { return warning_; }
  int32_t badlogin() const { return badlogin_; }
  TnStatusTally& setRunning(int32_t n) { return set(running_, n); }
  TnStatusTally& setBlocked(int32_t n) { return set(blocked_, n); }
  TnStatusTally& setComplete(int32_t n) { return set(complete_, n); }
  TnStatusTally& setPending(int32_t n) { return set(pending_, n); }
  TnStatusTally& setSuspended(int32_t n) { return set(suspended_, n); }
  TnStatusTally& setFailed(int32_t n) { return set(failed_, n); }
  TnStatusTally& setKilled(int32_t n) { return set(killed_, n); }
  TnStatusTally& setWaiting(int32_t n) { return set(waiting_, n); }
  TnStatusTally& setUnknown(int32_t n) { return set(unknown_, n); }
  TnStatusTally& setWarning(int32_t n) { return set(warning_, n); }
  TnStatusTally& setBadlogin(int32_t n) { return set(badlogin_, n); }

  void clear() { *this = TnStatusTally(); }
  // Counters add in wrapping 32-bit arithmetic, as the forms carry them.
  void add(const TnStatusTally& other);
  TnStatusTally& addStatus(int32_t code, int32_t n);
  int32_t countOf(int32_t code) const;

  // complete + failed + killed + warning.
  int32_t doneTotal() const;
  // blocked + waiting + suspended + pending + running.
  int32_t activeTotal() const;
  // waiting + suspended + running.
  int32_t assignedTotal() const;
  // All eleven counters.
  int32_t total() const;

  // The counters in wire order, in decimal, separated by single blanks.
  TnString text() const;
  // Reads the counters in wire order: the first at the very start, each further one after a
  // run of spaces. Only digits and spaces are understood: any other byte (a minus sign too)
  // ends the numbers, and every counter without a number reads as 0. Sets all eleven.
  void setFromText(const TnString& text);

 private:
  TnStatusTally& set(int32_t& counter, int32_t n) {
    counter = n;
    return *this;
  }
  // The counter that counts the code.
  static int32_t TnStatusTally::*counterFor(int32_t code);

  int32_t complete_ = 0;
  int32_t failed_ = 0;
  int32_t killed_ = 0;
  int32_t blocked_ = 0;
  int32_t waiting_ = 0;
  int32_t suspended_ = 0;
  int32_t pending_ = 0;
  int32_t running_ = 0;
  int32_t unknown_ = 0;
  int32_t warning_ = 0;
  int32_t badlogin_ = 0;
};

// The journal that the test peers (the test supervisor and the test local worker) keep: one line
// per received envelope in the form of TnSupervisorJournal.h, appended and flushed before the
// answer goes out, so that a test that has its answer finds the line.
#pragma once

#include <string>

#include "core/TnMessage.h"
#include "net/TnConnection.h"

class EnvelopeJournal {
 public:
  // An empty path keeps no journal.
  explicit EnvelopeJournal(std::string path) : path_(std::move(path)) {}

  void record(const TnMessage& message, const TnConnection& connection);

 private:
  std::string path_;
  int seq_ = 0;
};

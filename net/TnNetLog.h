// Lines that the network layer writes to the process-wide log: each one whole under the log
// lock, and, except the failures that a client reports, only when its category is enabled in
// the log mask.
#pragma once

#include <mutex>

#include "core/TnLogger.h"

// Whatever the mask: the client's failures, which its callers' users must see.
template <class... Pieces>
void netLogUnmaskedLine(const Pieces&... pieces) {
  TnLogger& log = logger();
  std::lock_guard<TnLogger> line(log);
  (log << ... << pieces);
}

template <class... Pieces>
void netLogLine(int category, const Pieces&... pieces) {
  if ((logMask() & category) == 0) return;
  netLogUnmaskedLine(pieces...);
}

// The same, after the logger's time and host prefix.
template <class... Pieces>
void netLogPrefixedLine(int category, const Pieces&... pieces) {
  if ((logMask() & category) == 0) return;
  TnLogger& log = logger();
  std::lock_guard<TnLogger> line(log);
  log.writePrefix();
  (log << ... << pieces);
}

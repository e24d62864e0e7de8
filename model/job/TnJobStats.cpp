/*
 * Merges run statistics by keeping their peaks, and renders one run as a tab-separated text line.
 * Small helpers write each labelled part with its trailing separator, and dump chains them in a
 * fixed order.
 */
#include "model/job/TnJobStats.h"

#include <algorithm>
#include <limits>

namespace {

// "<label>: [<text>] <seconds>" and a tab.
void appendTimePart(TnString& line, const char* label, const TnString& text, int32_t seconds) {
  line += label;
  line += ": [";
  line += text;
  line += "] ";
  line.appendInt(seconds);
  line.appendChar('\t');
}

void appendNumberPart(TnString& line, const char* label, int32_t value, char end) {
  line += label;
  line += ": ";
  line.appendInt(value);
  line.appendChar(end);
}

}  // namespace

TnJobStats& TnJobStats::keepMaxima(const TnJobStats& other) {
  // Only the three peaks are merged; the ids, times and host stay this record's own.
  threads_ = std::max(threads_, other.threads_);
  maxSwap_ = std::max(maxSwap_, other.maxSwap_);
  maxMemory_ = std::max(maxMemory_, other.maxMemory_);
  return *this;
}

TnString TnJobStats::dump() const {
  // The difference is taken in 64 bits, so an end of 2147483647 and a start of -1 give 2147483647
  // instead of wrapping.
  const TnTime duration(static_cast<int32_t>(std::clamp<int64_t>(
      int64_t{end_.value()} - start_.value(), std::numeric_limits<int32_t>::min(),
      std::numeric_limits<int32_t>::max())));
  TnString line(jobId_);
  line.appendChar('.');
  line.appendInt(subId_);
  line.appendChar('\t');
  appendTimePart(line, "start", start_.text(), start_.value());
  appendTimePart(line, "end", end_.text(), end_.value());
  appendTimePart(line, "time", duration.durationText(), duration.value());
  line += "host: ";
  line += host_;
  line.appendChar('\t');
  appendNumberPart(line, "thread", threads_, '\t');
  appendNumberPart(line, "mem", maxMemory_, '\t');
  appendNumberPart(line, "swap", maxSwap_, '\n');
  return line;
}

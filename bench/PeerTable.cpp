/*
 * Collects benchmark times in child processes and lays them out in a table in the parent. In a
 * child, PeerRows receives each run, keeps one time per function name in first-seen order, and
 * text() prints them as "name\ttime" lines. The parent passes those lines to PeerTable::add, which
 * splits each name at its last slash into a case and a side. The "tn" side fills the ours column
 * and any other side fills the peer column. print then writes one aligned row per case.
 */
#include "bench/PeerTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kOurSide = "tn";

// Nanoseconds per iteration in the unit that suits them.
std::string readableTime(double ns) {
  char text[32];
  // A time of -1 marks a side that never reported, so it prints as "-".
  if (ns < 0) return "-";
  // For example, 1500 ns takes the second branch and prints as "1.50 us".
  if (ns < 1e3) {
    std::snprintf(text, sizeof text, "%.1f ns", ns);
  } else if (ns < 1e6) {
    std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
  } else if (ns < 1e9) {
    std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.2f s", ns / 1e9);
  }
  return text;
}

// CPU time, unless the case asked for real time (exchanges between threads, which spend their
// time waiting for each other). A case that sets the counter "keys" is shown per key: its time
// divided by their number.
double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  const auto keys = run.counters.find("keys");
  // With keys = 1000 and 2 ms per iteration, the result is 2000 ns per key.
  const double per = keys != run.counters.end() && keys->second.value > 0 ? keys->second.value : 1;
  const double time =
      run.run_name.time_type == "real_time" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
  // The adjusted time is in the run's own unit. For 5 with kMicrosecond, 5 / 1e6 * 1e9 gives 5000
  // ns.
  return time * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit) / per;
}

}  // namespace

void PeerRows::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) keep(run);
}

// A plain run fills the row; a median, when there is one, then replaces it.
void PeerRows::keep(const Run& run) {
  if (run.error_occurred) return;
  const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
  if (run.run_type == Run::RT_Aggregate && !median) return;
  const std::string& name = run.run_name.function_name;
  // A name enters order_ only once, so a later median replaces the value without adding a row.
  if (nanoseconds_.find(name) == nanoseconds_.end()) order_.push_back(name);
  nanoseconds_[name] = nanoseconds(run);
}

std::string PeerRows::text() const {
  std::string text;
  for (const std::string& name : order_) {
    char time[32];
    // %.17g keeps enough digits for strtod in add to read back the same double.
    std::snprintf(time, sizeof time, "%.17g", nanoseconds_.at(name));
    text += name + "\t" + time + "\n";
  }
  return text;
}

void PeerTable::add(const std::string& rows) {
  std::istringstream lines(rows);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.rfind('\t');
    // rfind('/', npos) searches the whole line, so both results must be checked. "a/b: x/tn\t3"
    // gives the label "a/b: x" and the side "tn".
    const size_t slash = line.rfind('/', tab);
    if (tab == std::string::npos || slash == std::string::npos) continue;
    const std::string label = line.substr(0, slash);
    const std::string side = line.substr(slash + 1, tab - slash - 1);
    const double time = std::strtod(line.c_str() + tab + 1, nullptr);
    if (rows_.find(label) == rows_.end()) order_.push_back(label);
    Row& row = rows_[label];
    if (side == kOurSide) {
      row.ours = time;
    } else {
      // A row holds one peer; a later non-"tn" side for the same case replaces it.
      row.peer = side;
      row.peerTime = time;
    }
  }
}

void PeerTable::print() const {
  // Starts at 4 so the column fits the header "case".
  size_t width = 4;
  for (const std::string& label : order_) width = std::max(width, label.size());
  const int w = static_cast<int>(width);
  std::printf("%-*s  %12s  %-10s %12s  %8s\n", w, "case", "ours", "peer", "peer time", "ours/peer");
  for (const std::string& label : order_) {
    const Row& row = rows_.at(label);
    char ratio[16] = "-";
    // The ratio is shown only when both sides have times. A value above 1 means ours took longer.
    if (row.ours > 0 && row.peerTime > 0) {
      std::snprintf(ratio, sizeof ratio, "%.2f", row.ours / row.peerTime);
    }
    std::printf("%-*s  %12s  %-10s %12s  %8s\n", w, label.c_str(), readableTime(row.ours).c_str(),
                row.peer.c_str(), readableTime(row.peerTime).c_str(), ratio);
  }
  std::fflush(stdout);
}

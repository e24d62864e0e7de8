#include "bench/PeerTable.h"

#include <cstdio>

namespace {

constexpr const char* kOurSide = "tn";

// Nanoseconds per iteration in the unit that suits them.
std::string readableTime(double ns) {
  char text[32];
  if (ns < 0) return "-";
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

// A case that sets the counter "keys" is shown per key: its time divided by their number.
double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  const auto keys = run.counters.find("keys");
  const double per = keys != run.counters.end() && keys->second.value > 0 ? keys->second.value : 1;
  return run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit) / per;
}

}  // namespace

bool PeerTable::ReportContext(const Context& context) {
  std::fprintf(stderr, "running on %d cpus at %.0f MHz\n", context.cpu_info.num_cpus,
               context.cpu_info.cycles_per_second / 1e6);
  return true;
}

void PeerTable::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) keep(run);
}

// A plain run fills its side; a median, when there is one, then replaces it.
void PeerTable::keep(const Run& run) {
  if (run.error_occurred) return;
  const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
  if (run.run_type == Run::RT_Aggregate && !median) return;
  const std::string name = run.run_name.function_name;
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return;
  const std::string label = name.substr(0, slash);
  const std::string side = name.substr(slash + 1);
  if (rows_.find(label) == rows_.end()) order_.push_back(label);
  Row& row = rows_[label];
  if (side == kOurSide) {
    row.ours = nanoseconds(run);
  } else {
    row.peer = side;
    row.peerTime = nanoseconds(run);
  }
}

void PeerTable::Finalize() {
  size_t width = 4;
  for (const std::string& label : order_) width = std::max(width, label.size());
  const int w = static_cast<int>(width);
  std::printf("%-*s  %12s  %-10s %12s  %8s\n", w, "case", "ours", "peer", "peer time", "ours/peer");
  for (const std::string& label : order_) {
    const Row& row = rows_[label];
    char ratio[16] = "-";
    if (row.ours > 0 && row.peerTime > 0) {
      std::snprintf(ratio, sizeof ratio, "%.2f", row.ours / row.peerTime);
    }
    std::printf("%-*s  %12s  %-10s %12s  %8s\n", w, label.c_str(), readableTime(row.ours).c_str(),
                row.peer.c_str(), readableTime(row.peerTime).c_str(), ratio);
  }
}

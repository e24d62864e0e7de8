// A benchmark reporter that prints one table: every case beside the peer (or the floor) it is
// measured against. Benchmarks are named "case/side"; the side "tn" is ours and any other side
// is the peer of that case. With repetitions the median is shown; a case that sets the counter
// "keys" shows its time per key.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class PeerTable : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Row {
    double ours = -1;
    std::string peer;
    double peerTime = -1;
  };

  void keep(const Run& run);

  // Cases in the order they first ran.
  std::vector<std::string> order_;
  std::map<std::string, Row> rows_;
};

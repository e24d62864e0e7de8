// The table of our cases beside their peers. Benchmarks are named "case/side": the side "tn" is
// ours and any other side is the peer (or the floor) of that case. Every benchmark runs in a
// process of its own (CaseProcesses.h): there a PeerRows reporter turns its runs into a row, sent
// to the parent as a line of text, and the parent's PeerTable gathers the rows and prints them.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// A reporter that keeps one row per benchmark: its time per iteration in nanoseconds, the median
// when there are repetitions. A case that sets the counter "keys" shows its time per key.
class PeerRows : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override;

  // One line per benchmark: its name, a tab, its time.
  [[nodiscard]] std::string text() const;

 private:
  void keep(const Run& run);

  std::vector<std::string> order_;
  std::map<std::string, double> nanoseconds_;
};

class PeerTable {
 public:
  // The rows of PeerRows::text; cases keep the order in which their first side came.
  void add(const std::string& rows);
  void print() const;

 private:
  struct Row {
    double ours = -1;
    std::string peer;
    double peerTime = -1;
  };

  std::vector<std::string> order_;
  std::map<std::string, Row> rows_;
};

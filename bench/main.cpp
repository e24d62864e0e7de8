// The benchmark program: Google Benchmark's flags, every selected case in a process of its own
// (CaseProcesses.h), and the table of ours against the peers on standard output; the details of
// every run go to the file that --benchmark_out names.
#include <benchmark/benchmark.h>

#include <iostream>

#include "bench/CaseProcesses.h"

int main(int argc, char** argv) {
  const std::string detailsPath = givenFlag(argc, argv, "benchmark_out");
  const bool listOnly = listingAsked(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (listOnly) {
    for (const std::string& name : selectedCases(argv[0])) std::cout << name << '\n';
    return 0;
  }
  const int status = runEachCaseAlone(argv[0], detailsPath);
  benchmark::Shutdown();
  return status;
}

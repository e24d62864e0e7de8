// The benchmark program: Google Benchmark's flags, and the table of ours against the peers on
// standard output (the usual per-benchmark lines go to --benchmark_out when asked for).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/PeerTable.h"

namespace {

// The allocator keeps what is freed instead of handing large blocks back to the system and
// faulting them in again on the next iteration. Otherwise its thresholds move with what ran
// before, and a case's time depends on the cases run ahead of it; this way both sides of every
// case meet the same warm heap.
void keepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PeerTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}

// The client: one command-sized request through TnClient as a request function makes it (a new
// client reads tn.conf and the environment, selects the configured supervisor, stamps the
// sender's identity, then the framed exchange) against the bare framed exchange of the same
// request over a TnConnection, both answered by the test supervisor (in a thread of its own,
// echoing the request's content). The difference is the client's own work. Timed in real time,
// since both ends take part.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchConfiguration.h"
#include "bench/BenchDaemon.h"
#include "bench/BenchEnvelopes.h"
#include "bench/BenchExchange.h"
#include "net/TnClient.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"
#include "support/supervisor/TnTestSupervisor.h"

namespace {

using SupervisorThread = BenchDaemonThread<TnTestSupervisor>;

SupervisorScript echoingScript() {
  SupervisorScript script;
  std::string problem;
  static_cast<void>(script.parse("* echo 1\n", problem));
  return script;
}

void throughClient(benchmark::State& state) {
  SupervisorThread supervisor(echoingScript(), std::string(), 1000);
  const BenchConfiguration configuration(supervisor.port());
  TnMessage request = typicalRequest();
  for (auto _ : state) {
    TnClient client;
    TnMessage reply;
    if (!configuration.ready() || !client.requestSupervisor(request, reply)) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(reply.tag());
  }
}

void framedExchange(benchmark::State& state) {
  SupervisorThread supervisor(echoingScript(), std::string(), 1000);
  timeFramedExchanges(state, supervisor.port(), typicalRequest());
}

const bool registered = [] {
  benchmark::RegisterBenchmark("request through TnClient/tn", throughClient)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("request through TnClient/framed", framedExchange)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  return true;
}();

}  // namespace

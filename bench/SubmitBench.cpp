// Submission: 1,000 jobs submitted one request each through `submit` (the job completed with
// tn.conf's client settings, its job type's job.conf and the process environment, a client built
// for the request, the supervisor chosen from the configuration, the envelope stamped, the
// accepted job moved into the caller's list) against the bare framed exchange of the same
// completed request 1,000 times over a TnConnection, and against the same request through a new
// TnClient each time. The test supervisor answers both in a
// thread of its own, echoing the jobs. Timed in real time, since both ends take part.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "api/TnSubmit.h"
#include "bench/BenchConfiguration.h"
#include "bench/BenchDaemon.h"
#include "bench/BenchEnvelopes.h"
#include "bench/BenchExchange.h"
#include "model/job/TnJob.h"
#include "net/TnClient.h"
#include "support/supervisor/TnTestSupervisor.h"

namespace {

using SupervisorThread = BenchDaemonThread<TnTestSupervisor>;
constexpr int kJobs = 1000;

SupervisorScript echoingScript() {
  SupervisorScript script;
  std::string problem;
  static_cast<void>(script.parse("200 echo 1\n", problem));
  return script;
}

// The supervisor, tn.conf naming it, and a job type "scene" on TNPATH.
struct SubmitWorld {
  SubmitWorld()
      : supervisor(echoingScript(), std::string(), 1000), configuration(supervisor.port()) {
    configuration.write("types/scene/job.conf",
                        "job_priority = 50\njob_kind = render\njob_cluster = /farm\n"
                        "job_flags = export_environment\n");
    ::setenv("TNPATH", (configuration.folder() + "/types").c_str(), 1);
  }
  ~SubmitWorld() { ::unsetenv("TNPATH"); }

  SupervisorThread supervisor;
  BenchConfiguration configuration;
};

TnJob* sceneJob(int frame) {
  auto* job = new TnJob();
  job->setPrototype(TnString("scene"));
  TnString name("shot_042 frame ");
  name.appendInt(frame);
  job->setName(name);
  job->setData(TnString("-scene /projects/shot_042/lighting_v12.scn -renderer raytrace"));
  return job;
}

void throughSubmit(benchmark::State& state) {
  const SubmitWorld world;
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) {
      TnJobList jobs;
      jobs.append(sceneJob(i));
      TnJobList accepted;
      if (!world.configuration.ready() || !submit(jobs, accepted) || accepted.count() != 1) {
        state.SkipWithError("submission failed");
        return;
      }
    }
  }
}

// The request `submit` sends for one scene job, completed as it completes it.
TnMessage completedRequest() {
  auto* jobs = new TnJobList();
  jobs->append(sceneJob(0));
  applyJobDefaults(jobs->at(0), submissionSearchPath());
  return stampedRequest(TN_REQUEST_SUBMIT, jobs);
}

// The same request through a client built for each job, as a request function builds it: the
// floor of the client, so that `submit` over it is the request function's own part.
void throughClient(benchmark::State& state) {
  const SubmitWorld world;
  TnMessage request = completedRequest();
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) {
      TnClient client;
      TnMessage reply;
      if (!client.requestSupervisor(request, reply)) {
        state.SkipWithError("request failed");
        return;
      }
    }
  }
}

void framedExchange(benchmark::State& state) {
  const SubmitWorld world;
  const TnMessage request = completedRequest();
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) {
      if (!framedExchange(world.supervisor.port(), request)) {
        state.SkipWithError("exchange failed");
        return;
      }
    }
  }
}

const bool registered = [] {
  benchmark::RegisterBenchmark("submit 1000 jobs/tn", throughSubmit)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("submit 1000 jobs/framed", framedExchange)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("submit 1000 jobs over the client/tn", throughSubmit)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("submit 1000 jobs over the client/client", throughClient)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();

}  // namespace

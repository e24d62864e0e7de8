// The farm's own jobs for the benchmarks, as a busy farm holds them: every field set, with a
// dozen subjobs, a dozen work items of the agenda, a dozen variables, two callbacks, an
// environment of a dozen variables and two drive maps, and a path map. Benchmarks only.
#pragma once

#include <rapidjson/stringbuffer.h>

#include "bench/bench_jobs.pb.h"
#include "model/job/TnJob.h"

// `count` jobs of a production in flight: scene and output paths, user and host names, frame
// ranges, jobs in every state.
void fillFarmJobs(TnJobList& jobs, int count);

// The same jobs as Protocol Buffers messages.
void copyFarmJobsToProto(const TnJobList& jobs, tnbench::FarmJobList& out);

// Replaces the buffer's contents by the jobs as a JSON array of objects.
void writeFarmJobsJson(const TnJobList& jobs, rapidjson::StringBuffer& out);

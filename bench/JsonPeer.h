// The RapidJSON side of the record-list benchmark: the job messages written as a JSON array of
// objects, one member per field, the way a farm that speaks JSON puts them on the wire.
#pragma once

#include <rapidjson/stringbuffer.h>

#include "bench/bench_jobs.pb.h"

// Replaces the buffer's contents by the jobs as JSON.
void writeJobsJson(const tnbench::JobList& jobs, rapidjson::StringBuffer& out);

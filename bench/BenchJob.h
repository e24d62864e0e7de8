// The benchmark's job record: the richest record shape the library carries today (about twenty
// string, int and bool fields, a nested MAC address and IPv4 address, a string list and a
// string table), and a list of them filled with realistic values. Benchmarks only.
#pragma once

#include <cstdint>
#include <tuple>

#include "bench/bench_jobs.pb.h"
#include "core/TnAddress.h"
#include "core/TnList.h"
#include "core/TnMacaddress.h"
#include "core/TnRecord.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"

struct TnBenchJob : TnRecord<TnBenchJob> {
  static constexpr int kTypeCode = 990;
  static constexpr const char* kTypeName = "bench_job";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "id", &TnBenchJob::id),
        tnField(2, "name", &TnBenchJob::name),
        tnField(3, "user", &TnBenchJob::user),
        tnField(4, "host", &TnBenchJob::host),
        tnField(5, "scene", &TnBenchJob::scene),
        tnField(6, "output_path", &TnBenchJob::outputPath),
        tnField(7, "renderer", &TnBenchJob::renderer),
        tnField(8, "camera", &TnBenchJob::camera),
        tnField(9, "frames", &TnBenchJob::frames),
        tnField(10, "project", &TnBenchJob::project),
        tnField(11, "department", &TnBenchJob::department),
        tnField(12, "comment", &TnBenchJob::comment),
        tnField(13, "priority", &TnBenchJob::priority),
        tnField(14, "chunk_size", &TnBenchJob::chunkSize),
        tnField(15, "first_frame", &TnBenchJob::firstFrame),
        tnField(16, "last_frame", &TnBenchJob::lastFrame),
        tnField(17, "cpus", &TnBenchJob::cpus),
        tnField(18, "memory_mb", &TnBenchJob::memoryMb),
        tnField(19, "timeout", &TnBenchJob::timeout),
        tnField(20, "status", &TnBenchJob::status),
        tnField(21, "paused", &TnBenchJob::paused),
        tnField(22, "archived", &TnBenchJob::archived),
        tnField(23, "local_render", &TnBenchJob::localRender),
        tnField(24, "mac_address", &TnBenchJob::mac),
        tnField(25, "address", &TnBenchJob::address),
        tnField(26, "outputs", &TnBenchJob::outputs),
        tnField(27, "environment", &TnBenchJob::environment),
    };
  }

  int32_t id = 0;
  TnString name;
  TnString user;
  TnString host;
  TnString scene;
  TnString outputPath;
  TnString renderer;
  TnString camera;
  TnString frames;
  TnString project;
  TnString department;
  TnString comment;
  int32_t priority = 0;
  int32_t chunkSize = 0;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
  int32_t cpus = 0;
  int32_t memoryMb = 0;
  int32_t timeout = 0;
  int32_t status = 0;
  bool paused = false;
  bool archived = false;
  bool localRender = false;
  TnMacaddress mac;
  TnAddress address;
  TnStringList outputs;
  TnStringHash environment;
};

class TnBenchJobList : public TnTypedList<TnBenchJobList, TnBenchJob> {
 public:
  static constexpr int kTypeCode = 991;
  static constexpr const char* kTypeName = "bench_job_list";
};

// `count` jobs with the values a farm sees: scene and output paths, user and host names, frame
// ranges, a few output layers and environment variables each.
void fillBenchJobs(TnBenchJobList& jobs, int count);

// The same jobs as Protocol Buffers messages.
void copyToProto(const TnBenchJobList& jobs, tnbench::JobList& out);

// True when both hold the same jobs, field by field.
bool sameJobs(const TnBenchJobList& a, const TnBenchJobList& b);

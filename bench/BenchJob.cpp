/*
 * Builds benchmark job records whose every value is derived from the job's index, copies them into
 * Protocol Buffers messages and compares two lists. fillBenchJobs gives each new job its settings
 * and then its paths, with both helpers reading only the index, so the same count yields the same
 * jobs. copyToProto reads each field back into a tnbench::Job in list order, and sameJobs compares
 * whole lists by their binary encodings.
 */
#include "bench/BenchJob.h"

#include "bench/BenchText.h"

namespace {

const char* const kUsers[] = {"anna.berg", "bruno.costa", "chen.wei", "dmitri.volkov",
                              "elena.ruiz"};
const char* const kRenderers[] = {"scanline", "pathtracer", "hybrid"};
const char* const kCameras[] = {"cam_main", "cam_closeup", "cam_wide", "cam_crane"};
const char* const kDepartments[] = {"lighting", "fx", "comp", "layout", "anim"};
const char* const kLayers[] = {"beauty", "diffuse",        "specular",
                               "depth",  "motion_vectors", "crypto"};

// Name, scene, output path and SHOT share one sequence, shot, department and version. For example,
// i = 45 gives sequence 11, shot 60, version 12 and department kDepartments[0], so the name is
// "sq011_sh0060_lighting_v012".
void fillPaths(TnBenchJob& job, int i) {
  const int sequence = 10 + i / 40;
  const int shot = 10 * (i % 40 + 1);
  const int version = 1 + i % 17;
  const char* department = pick(kDepartments, i);
  job.name = formatted("sq%03d_sh%04d_%s_v%03d", sequence, shot, department, version);
  job.scene = formatted(
      "/mnt/projects/northern_lights/sequences/sq%03d/sh%04d/%s/scenes/"
      "sq%03d_sh%04d_%s_v%03d.max",
      sequence, shot, department, sequence, shot, department, version);
  job.outputPath = formatted("/mnt/renders/northern_lights/sq%03d/sh%04d/%s/v%03d/", sequence, shot,
                             department, version);
  // Four layers starting at index i, taken modulo the six entries of kLayers, so each job's four
  // layers differ; each layer is a directory under outputPath with a #### frame pattern.
  for (int layer = 0; layer < 4; ++layer) {
    job.outputs.append(new TnString(formatted("%s%s/sq%03d_sh%04d_%s.####.exr",
                                              job.outputPath.cStr(), pick(kLayers, i + layer),
                                              sequence, shot, pick(kLayers, i + layer))));
  }
  job.environment.insertCopy(new TnString("/mnt/projects/northern_lights"), "PROJECT_ROOT");
  job.environment.insertCopy(new TnString("/mnt/config/ocio/aces_1.2/config.ocio"), "OCIO");
  // 8, 16 or 32 threads as i % 3 is 0, 1 or 2.
  job.environment.insertCopy(new TnString(formatted("%d", 8 << (i % 3))), "RENDER_THREADS");
  job.environment.insertCopy(new TnString(formatted("sq%03d_sh%04d", sequence, shot)), "SHOT");
}

void fillSettings(TnBenchJob& job, int i) {
  job.id = 240000 + i;
  job.user = pick(kUsers, i);
  job.host = formatted("ws-%s-%02d", pick(kDepartments, i), i % 23);
  job.renderer = pick(kRenderers, i);
  job.camera = pick(kCameras, i);
  job.firstFrame = 1001;
  // Between 4 and 12 blocks of 24 frames from 1001; i = 0 ends at 1096. Every fifth job renders
  // every second frame.
  job.lastFrame = 1001 + 24 * (4 + i % 9) - 1;
  job.frames = i % 5 == 0 ? formatted("%d-%dx2", job.firstFrame, job.lastFrame)
                          : formatted("%d-%d", job.firstFrame, job.lastFrame);
  job.project = "northern_lights";
  job.department = pick(kDepartments, i);
  job.comment =
      i % 10 == 0 ? formatted("retake %d: fix flicker on frames 1100-1120 & <rim> light", i % 4 + 1)
                  : formatted("daily review %d, notes from supervisor", i % 30);
  job.priority = 50 + i % 50;
  job.chunkSize = 1 + i % 10;
  job.cpus = 16 << (i % 3);
  job.memoryMb = 16384 << (i % 3);
  job.timeout = 3600 * (1 + i % 4);
  job.status = i % 6;
  job.paused = i % 7 == 0;
  job.archived = i % 11 == 0;
  job.localRender = i % 13 == 0;
  // The last three octets hold the low 24 bits of i, so MACs differ for fewer than 16777216 jobs.
  job.mac.setFromText(
      formatted("00:1a:2b:%02x:%02x:%02x", i / 65536 % 256, i / 256 % 256, i % 256));
  job.address = TnAddress(static_cast<uint32_t>(0x0A000000u | (i & 0xFFFF)));
}

// Walks the table through its key list, looking up each key's value and copying both by length.
void copyHashToProto(const TnStringHash& hash,
                     google::protobuf::Map<std::string, std::string>& out) {
  TnStringList keys;
  hash.keys(keys);
  for (int k = 0; k < keys.count(); ++k) {
    const TnString& key = *keys.at(k);
    const TnString* value = hash.find(key);
    out[std::string(key.cStr(), key.length())] = std::string(value->cStr(), value->length());
  }
}

// Copies by length rather than up to a NUL byte.
std::string plain(const TnString& text) { return std::string(text.cStr(), text.length()); }

}  // namespace

// Clearing first leaves exactly `count` jobs; a count of zero or less leaves the list empty.
void fillBenchJobs(TnBenchJobList& jobs, int count) {
  jobs.clear();
  for (int i = 0; i < count; ++i) {
    auto* job = new TnBenchJob();
    fillSettings(*job, i);
    fillPaths(*job, i);
    jobs.append(job);
  }
}

// Clearing first makes the messages match the list one to one, in the same order.
void copyToProto(const TnBenchJobList& jobs, tnbench::JobList& out) {
  out.Clear();
  for (int i = 0; i < jobs.count(); ++i) {
    const TnBenchJob& job = *jobs.at(i);
    tnbench::Job& p = *out.add_jobs();
    p.set_id(job.id);
    p.set_name(plain(job.name));
    p.set_user(plain(job.user));
    p.set_host(plain(job.host));
    p.set_scene(plain(job.scene));
    p.set_output_path(plain(job.outputPath));
    p.set_renderer(plain(job.renderer));
    p.set_camera(plain(job.camera));
    p.set_frames(plain(job.frames));
    p.set_project(plain(job.project));
    p.set_department(plain(job.department));
    p.set_comment(plain(job.comment));
    p.set_priority(job.priority);
    p.set_chunk_size(job.chunkSize);
    p.set_first_frame(job.firstFrame);
    p.set_last_frame(job.lastFrame);
    p.set_cpus(job.cpus);
    p.set_memory_mb(job.memoryMb);
    p.set_timeout(job.timeout);
    p.set_status(job.status);
    p.set_paused(job.paused);
    p.set_archived(job.archived);
    p.set_local_render(job.localRender);
    p.mutable_mac()->set_value(plain(job.mac.value()));
    p.mutable_address()->set_value(static_cast<int32_t>(job.address.value()));
    for (int k = 0; k < job.outputs.count(); ++k) p.add_outputs(plain(*job.outputs.at(k)));
    copyHashToProto(job.environment, *p.mutable_environment());
  }
}

// Equal only when the two binary encodings match byte for byte.
bool sameJobs(const TnBenchJobList& a, const TnBenchJobList& b) {
  return a.toBinary().view() == b.toBinary().view();
}

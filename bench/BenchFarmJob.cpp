#include "bench/BenchFarmJob.h"

#include "bench/BenchText.h"
#include "bench/RecordWalk.h"

namespace {

constexpr int kSubjobs = 12;
constexpr int kWorkItems = 12;
constexpr int kVariables = 12;

const char* const kUsers[] = {"anna.berg", "bruno.costa", "chen.wei", "dmitri.volkov",
                              "elena.ruiz"};
const char* const kDepartments[] = {"lighting", "fx", "comp", "layout", "anim"};
const int32_t kJobStates[] = {TN_STATUS_RUNNING, TN_STATUS_PENDING, TN_STATUS_COMPLETE,
                              TN_STATUS_RUNNING, TN_STATUS_BLOCKED, TN_STATUS_FAILED};
const int32_t kItemStates[] = {TN_STATUS_COMPLETE, TN_STATUS_COMPLETE, TN_STATUS_RUNNING,
                               TN_STATUS_PENDING,  TN_STATUS_PENDING,  TN_STATUS_WAITING};
const char* const kVariableNames[] = {"frame_start", "frame_end", "camera", "renderer",
                                      "quality",     "layer",     "aov",    "shot",
                                      "version",     "denoise",   "tiles",  "notify"};
const char* const kEnvironment[][2] = {
    {"PATH", "/opt/tools/bin:/usr/local/bin:/usr/bin:/bin"},
    {"HOME", "/home/render"},
    {"USER", "render"},
    {"LANG", "en_US.UTF-8"},
    {"TZ", "Europe/Oslo"},
    {"PROJECT_ROOT", "/mnt/projects/northern_lights"},
    {"OCIO", "/mnt/config/ocio/aces_1.2/config.ocio"},
    {"RENDER_THREADS", "32"},
    {"TMPDIR", "/scratch/tmp"},
    {"PYTHONPATH", "/mnt/pipeline/python3.9/site-packages"},
    {"LICENSE_SERVER", "5053@licenses.studio.local"},
    {"PIPELINE_CONFIG", "/mnt/pipeline/config/northern_lights.yaml"},
};

// Only the last three bytes vary: host 300 gives 00, 01 and 2c after the fixed prefix.
TnMacaddress macOf(int host) {
  TnMacaddress mac;
  mac.setFromText(
      formatted("00:25:90:%02x:%02x:%02x", host / 65536 % 256, host / 256 % 256, host % 256));
  return mac;
}

TnAddress addressOf(int host) {
  // Only the low 16 bits of host go into the address, so hosts 65536 apart share one.
  return TnAddress(static_cast<uint32_t>(0x0A140000u | (host & 0xFFFF)));
}

// The seconds of the farm's clock around which the production runs.
constexpr int32_t kNow = 850000000;

TnSubjob subjobOf(const TnJob& job, int k) {
  // Host numbers stay in 0..479; job 260000 with k = 1 gives 1820001 % 480 = 321, so "render321".
  const int host = (job.id() * 7 + k) % 480;
  TnSubjob subjob;
  subjob.setId(k).setPid(job.id()).setHost(formatted("render%03d", host));
  subjob.setStatus(TnStatus(pick(kItemStates, job.id() + k)));
  subjob.setAddress(addressOf(host)).setMacAddress(macOf(host));
  // Memory alternates with k: 32768 for even k, 65536 for odd.
  subjob.setData(formatted("(slot=%d)(memory=%d)", k % 4, 32768 << (k % 2)));
  // Every third subjob, starting at k = 0, has an empty result.
  subjob.setResult(k % 3 == 0 ? TnString("") : formatted("(exit=0)(seconds=%d)", 300 + k * 17));
  subjob.setRetry(k % 5 == 0 ? 1 : 0).setCount(1 + k % 3).setSeq(k);
  subjob.setLastUpdate(TnTime(kNow + k * 60)).setTimeStart(TnTime(kNow - 3600 + k * 30));
  // Odd k leave the completion time at 0.
  subjob.setTimeComplete(TnTime(k % 2 == 0 ? kNow + k * 45 : 0));
  return subjob;
}

TnWork workOf(const TnJob& job, int k) {
  // Each work item covers eight frames: k = 0 gives 1001-1008, k = 1 gives 1009-1016.
  const int first = 1001 + k * 8;
  const int host = (job.id() * 5 + k) % 480;
  TnWork work;
  work.setName(formatted("%d", first))
      .setSubId(k % kSubjobs)
      .setHost(formatted("render%03d", host));
  work.setStatus(TnStatus(pick(kItemStates, job.id() + 2 * k)));
  work.setAddress(addressOf(host)).setMacAddress(macOf(host)).setPid(job.id());
  work.setData(formatted("(frames=%d-%d)(step=1)", first, first + 7)).setId(k);
  work.setResult(k % 2 == 0 ? formatted("(seconds=%d)(peak_memory=%d)", 280 + k * 13, 21000 + k)
                            : TnString(""));
  // Percent is 100 for even k and 40 + k for odd k, so 41 to 51.
  work.setRetry(k % 7 == 0 ? 1 : 0).setCount(1).setPercent(k % 2 == 0 ? 100 : 40 + k);
  // Each item except the first depends on the previous one by name, so item 1009 depends on 1001.
  work.setDependency(k == 0 ? TnString("") : formatted("%d", first - 8)).setSeq(k);
  work.setLastUpdate(TnTime(kNow + k * 90)).setTimeStart(TnTime(kNow - 1800 + k * 60));
  work.setTimeComplete(TnTime(k % 2 == 0 ? kNow + k * 70 : 0));
  return work;
}

void fillLists(TnJob& job, int i) {
  for (int k = 0; k < kSubjobs; ++k) job.subjobs().append(new TnSubjob(subjobOf(job, k)));
  for (int k = 0; k < kWorkItems; ++k) job.agenda().append(new TnWork(workOf(job, k)));
  for (int k = 0; k < kVariables; ++k) {
    TnVariable variable(job.id());
    // Values stay in 1001..1200 because of the modulo 200.
    variable.setName(kVariableNames[k]).setValue(formatted("%d", 1001 + (i * 13 + k) % 200));
    variable.setCls(TN_VARIABLE_SCOPE_JOB).setLastUpdate(TnTime(kNow - k * 120));
    job.variables().append(new TnVariable(variable));
  }
  TnCallback done;
  done.setId(1).setPid(job.id()).setCode(
      formatted("notify --user %s --job %d", job.user().cStr(), job.id()));
  done.setTriggers("complete-job-self").setLanguage(TN_LANGUAGE_PYTHON).setMax(1);
  done.setUser(job.user()).setReady("complete-job-self 0").setLastupdate(TnTime(kNow));
  job.callbacks().append(new TnCallback(done));
  // The failure callback is copied from the completion one and keeps its parent, user, maximum and
  // update time, overriding only id, code, triggers, language and ready text.
  TnCallback failed(done);
  failed.setId(2).setCode(
      formatted("mail -s 'job %d failed' %s@studio.local", job.id(), job.user().cStr()));
  failed.setTriggers("failed-job-self").setLanguage(TN_LANGUAGE_MAIL).setReady("failed-job-self 0");
  job.callbacks().append(new TnCallback(failed));
}

void fillSurroundings(TnJob& job, int i, const TnString& shot) {
  TnEnv& env = job.env();
  for (const auto& [name, value] : kEnvironment) env.setValue(name, value);
  env.setValue("SHOT", shot);
  env.setUmask(18).setCwd(formatted("/mnt/projects/northern_lights/%s", shot.cStr()));
  env.setDriveMap("P:", "\\\\files\\projects");
  env.setDriveMap("R:", "\\\\renders\\northern_lights");
  job.pathMap().setDirect("P:\\", "/mnt/projects/");
  job.pathMap().setDirect("R:\\", "/mnt/renders/");
  // The logical projects mapping alternates between the two roots with the parity of i.
  job.pathMap().setLogical("projects", i % 2 == 0 ? "/mnt/projects" : "P:\\");
}

void fillSettings(TnJob& job, int i, const TnString& shot) {
  const char* department = pick(kDepartments, i);
  // Every ninth index (0, 9, 18, ...) takes the id one below its own as parent and, further down,
  // a completion dependency on it; the others get -1.
  job.setId(260000 + i).setPid(i % 9 == 0 ? 260000 + i - 1 : -1).setPriority(50 + i % 50);
  // Process groups come in fours named after the first: index 5 gives 260005 - 1 = 260004.
  job.setLocalOrder(i % 7).setGlobalOrder(i).setPgrp(260000 + i - i % 4);
  job.setUser(pick(kUsers, i)).setDomain("studio.local");
  job.setStatus(TnStatus(pick(kJobStates, i)));
  // Versions cycle through 1..17, so index 17 is v001 again.
  job.setName(formatted("%s_%s_v%03d", shot.cStr(), department, 1 + i % 17));
  job.setCpus(kSubjobs);
  job.setTodo(kWorkItems).setCluster(formatted("/%s", department));
  job.setRequirements("host.os == linux and host.memory >= 32000");
  job.setReservations(formatted("host.processors=%d,global.licenses=1", 8 << (i % 2)));
  job.setRestrictions(i % 3 == 0 ? TnString("") : formatted("/%s/*", department));
  job.setGroups(i % 4 == 0 ? "gpu" : "render").setHosts("").setHostOrder("-host.processors");
  job.setData(
      formatted("(job=(scene=/mnt/projects/northern_lights/%s/scenes/%s_v%03d.max)"
                "(frames=1001-1096)(camera=cam_main)(output=/mnt/renders/northern_lights/"
                "%s/####.exr))",
                shot.cStr(), shot.cStr(), 1 + i % 17, shot.cStr()));
  job.setQueue("").setPrototype("3dsmax").setPath(
      formatted("/mnt/projects/northern_lights/%s", shot.cStr()));
  job.setReason(i % 6 == 5 ? "exit code 1 on render042" : "");
  job.setLogpath(formatted("/var/lib/tn/logs/%d", 260000 + i));
  job.cpusTally().setRunning(4).setComplete(6).setPending(2);
  job.todoTally().setComplete(5).setRunning(3).setPending(3).setWaiting(1);
  job.setTimeSubmit(TnTime(kNow - 7200 - i)).setTimeStart(TnTime(kNow - 3600 - i));
  job.setTimeComplete(TnTime(i % 6 == 2 ? kNow - 60 : 0));
  // Every fifth job gets the wider flag set.
  job.setFlags(i % 5 == 0 ? 0x245 : 0x40).setLabel(formatted("%s_%s", shot.cStr(), department));
  job.setAccount("northern_lights").setKind("render").setServerId(1);
  job.setLastUpdate(TnTime(kNow - i % 60)).setTimeout(7200);
  job.setAgendaStatus(TnStatus(TN_STATUS_PENDING)).setSubjobStatus(TnStatus(TN_STATUS_RUNNING));
  job.setRetrySubjob(2).setRetryWork(3).setOmitHosts(i % 8 == 0 ? "render013,render077" : "");
  job.setOmitGroups("").setDependency(i % 9 == 0 ? formatted("complete-job-%d", 260000 + i - 1)
                                                 : TnString(""));
  job.setDeadline(TnTime(kNow + 86400))
      .setMailAddress(formatted("%s@studio.local", job.user().cStr()));
  job.setNotes(i % 10 == 0 ? "retake: fix flicker on frames 1100-1120 & <rim> light" : "");
  job.setPrototypePath("/opt/zem/tarn/types/3dsmax").setSourceHost(addressOf(1000 + i % 40));
  job.setImmediateCpus(0).setMaskStatus(TnStatus(TN_STATUS_NONE)).setEta(TnTime(kNow + 1800));
}

}  // namespace

void fillFarmJobs(TnJobList& jobs, int count) {
  // Clears the list first, so repeated calls do not accumulate jobs.
  jobs.clear();
  for (int i = 0; i < count; ++i) {
    auto* job = new TnJob();
    // There are forty shots per sequence: index 0 is sq010_sh0010 and index 41 is sq011_sh0020.
    const TnString shot = formatted("sq%03d_sh%04d", 10 + i / 40, 10 * (i % 40 + 1));
    fillSettings(*job, i, shot);
    fillSurroundings(*job, i, shot);
    fillLists(*job, i);
    jobs.append(job);
  }
}

void copyFarmJobsToProto(const TnJobList& jobs, tnbench::FarmJobList& out) {
  // Each job is copied into a message newly added to `out`, in list order, after `out` is cleared.
  out.Clear();
  for (int i = 0; i < jobs.count(); ++i) copyRecordToMessage(*jobs.at(i), *out.add_jobs());
}

void writeFarmJobsJson(const TnJobList& jobs, rapidjson::StringBuffer& out) {
  out.Clear();
  // The writer appends the whole list as one JSON value into the cleared buffer.
  JsonWriter w(out);
  writeJsonValue(w, jobs);
}

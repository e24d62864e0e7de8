// The resource use of one subjob run: the job and subjob, start and end, threads, peak memory and
// swap (in the units of the peers that fill them), and the host that ran it.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"
#include "model/job/TnTime.h"

class TnJobStats : public TnRecord<TnJobStats> {
 public:
  static constexpr int kTypeCode = 42;
  static constexpr const char* kTypeName = "job_stats";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "job_id", &TnJobStats::jobId_),
                      tnField(2, "sub_id", &TnJobStats::subId_),
                      tnField(3, "threads", &TnJobStats::threads_),
                      tnField(4, "start", &TnJobStats::start_),
                      tnField(5, "end", &TnJobStats::end_),
                      tnField(6, "max_memory", &TnJobStats::maxMemory_),
                      tnField(7, "max_swap", &TnJobStats::maxSwap_),
                      tnField(8, "host", &TnJobStats::host_)};
  }

  int32_t jobId() const { return jobId_; }
  TnJobStats& setJobId(int32_t n) { return storeIn(*this, jobId_, n); }
  int32_t subId() const { return subId_; }
  TnJobStats& setSubId(int32_t n) { return storeIn(*this, subId_, n); }
  int32_t threads() const { return threads_; }
  TnJobStats& setThreads(int32_t n) { return storeIn(*this, threads_, n); }
  int32_t maxMemory() const { return maxMemory_; }
  TnJobStats& setMaxMemory(int32_t n) { return storeIn(*this, maxMemory_, n); }
  int32_t maxSwap() const { return maxSwap_; }
  TnJobStats& setMaxSwap(int32_t n) { return storeIn(*this, maxSwap_, n); }
  const TnTime& start() const { return start_; }
  TnJobStats& setStart(const TnTime& time) { return storeIn(*this, start_, time); }
  const TnTime& end() const { return end_; }
  TnJobStats& setEnd(const TnTime& time) { return storeIn(*this, end_, time); }
  const TnString& host() const { return host_; }
  TnJobStats& setHost(const TnString& text) { return storeIn(*this, host_, text); }

  // Raises threads, max_memory and max_swap to the other's where those are larger.
  TnJobStats& keepMaxima(const TnJobStats& other);

  // One line, its parts separated by tabs and ended by "\n":
  //   12.3  start: [<date>] <s>  end: [<date>] <s>  time: [<duration>] <s>  host: <host>
  //   thread: <n>  mem: <n>  swap: <n>
  // The duration is end minus start, saturating at the ends of 32 bits.
  [[nodiscard]] TnString dump() const;

 private:
  int32_t jobId_ = -1;
  int32_t subId_ = -1;
  int32_t threads_ = 0;
  TnTime start_;
  TnTime end_;
  int32_t maxMemory_ = 0;
  int32_t maxSwap_ = 0;
  TnString host_;
};

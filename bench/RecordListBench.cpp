// Lists of 1000 job records encoded and decoded in our binary and text forms, side by side with
// the same jobs in Protocol Buffers and in RapidJSON; and the text decode against expat alone
// parsing the same document, which is the floor the text form stands on. Two kinds of jobs: the
// stand-in record of BenchJob.h, and the farm's own job (BenchFarmJob.h) with every list filled.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchFarmJob.h"
#include "bench/BenchJob.h"
#include "bench/JsonPeer.h"

namespace {

constexpr int kJobCount = 1000;

// What a kind of job brings: our list, the peer's message, and how both are made.
struct StandInJobs {
  using List = TnBenchJobList;
  using Proto = tnbench::JobList;
  static constexpr const char* kLabel = "1000 jobs";
  static void fill(List& jobs) { fillBenchJobs(jobs, kJobCount); }
  static void toProto(const List& jobs, Proto& out) { copyToProto(jobs, out); }
  static void writeJson(const List&, const Proto& proto, rapidjson::StringBuffer& out) {
    writeJobsJson(proto, out);
  }
};

struct FarmJobs {
  using List = TnJobList;
  using Proto = tnbench::FarmJobList;
  static constexpr const char* kLabel = "1000 farm jobs";
  static void fill(List& jobs) { fillFarmJobs(jobs, kJobCount); }
  static void toProto(const List& jobs, Proto& out) { copyFarmJobsToProto(jobs, out); }
  static void writeJson(const List& jobs, const Proto&, rapidjson::StringBuffer& out) {
    writeFarmJobsJson(jobs, out);
  }
};

// The jobs in every form, made once; each of our forms is checked to read back to the same jobs.
template <class Kind>
struct Corpus {
  typename Kind::List jobs;
  typename Kind::Proto proto;
  std::string binary;
  std::string text;
  std::string protoBytes;
  std::string json;

  Corpus() {
    Kind::fill(jobs);
    Kind::toProto(jobs, proto);
    binary = jobs.toBinary().view();
    // As a record file holds it once read: the version and the record under one root.
    text = "<pack>\n" + std::string(jobs.toText().view()) + "\n</pack>";
    proto.SerializeToString(&protoBytes);
    rapidjson::StringBuffer buffer;
    Kind::writeJson(jobs, proto, buffer);
    json.assign(buffer.GetString(), buffer.GetSize());
    checkRoundTrips();
  }

  void checkRoundTrips() {
    typename Kind::List fromBinary;
    typename Kind::List fromText;
    const std::string sent(jobs.toBinary().view());
    const bool binaryOk =
        fromBinary.fromBinary(binary.data(), static_cast<int64_t>(binary.size())) == kReadOk &&
        fromBinary.toBinary().view() == sent;
    const bool textOk =
        fromText.fromText(text.data(), static_cast<int64_t>(text.size())) == kReadOk &&
        fromText.toBinary().view() == sent;
    if (!binaryOk || !textOk) {
      std::fprintf(stderr, "%s do not read back (binary %d, text %d)\n", Kind::kLabel, binaryOk,
                   textOk);
      std::exit(1);
    }
    std::fprintf(stderr, "%s: binary %zu bytes, text %zu, protobuf %zu, json %zu\n", Kind::kLabel,
                 binary.size(), text.size(), protoBytes.size(), json.size());
  }
};

template <class Kind>
const Corpus<Kind>& corpus() {
  static const Corpus<Kind> made;
  return made;
}

// Every document in a fresh writer, as toBinary makes it for a caller (and for every message
// sent); the peer serialises into a fresh string in the same way.
template <class Kind>
void binaryEncodeOurs(benchmark::State& state) {
  const auto& jobs = corpus<Kind>().jobs;
  for (auto _ : state) {
    const TnBytes bytes = jobs.toBinary();
    benchmark::DoNotOptimize(bytes.data());
  }
}

template <class Kind>
void binaryEncodeProtobuf(benchmark::State& state) {
  for (auto _ : state) {
    const std::string bytes = corpus<Kind>().proto.SerializeAsString();
    benchmark::DoNotOptimize(bytes.data());
  }
}

template <class Kind>
void binaryDecodeOurs(benchmark::State& state) {
  const std::string& bytes = corpus<Kind>().binary;
  for (auto _ : state) {
    typename Kind::List jobs;
    jobs.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
    benchmark::DoNotOptimize(jobs.count());
  }
}

template <class Kind>
void binaryDecodeProtobuf(benchmark::State& state) {
  const std::string& bytes = corpus<Kind>().protoBytes;
  for (auto _ : state) {
    typename Kind::Proto jobs;
    jobs.ParseFromString(bytes);
    benchmark::DoNotOptimize(jobs.jobs_size());
  }
}

// Both directions in one: what a peer pays to send the jobs and the other end to read them.
template <class Kind>
void binaryBothOurs(benchmark::State& state) {
  const auto& jobs = corpus<Kind>().jobs;
  for (auto _ : state) {
    const TnBytes bytes = jobs.toBinary();
    typename Kind::List read;
    read.fromBinary(bytes.data(), bytes.length());
    benchmark::DoNotOptimize(read.count());
  }
}

template <class Kind>
void binaryBothProtobuf(benchmark::State& state) {
  for (auto _ : state) {
    const std::string bytes = corpus<Kind>().proto.SerializeAsString();
    typename Kind::Proto read;
    read.ParseFromString(bytes);
    benchmark::DoNotOptimize(read.jobs_size());
  }
}

// A fresh writer and a fresh buffer, as for binary encode.
template <class Kind>
void textEncodeOurs(benchmark::State& state) {
  const auto& jobs = corpus<Kind>().jobs;
  for (auto _ : state) {
    const TnBytes text = jobs.toText();
    benchmark::DoNotOptimize(text.data());
  }
}

template <class Kind>
void textEncodeRapidJson(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::StringBuffer out;
    Kind::writeJson(corpus<Kind>().jobs, corpus<Kind>().proto, out);
    benchmark::DoNotOptimize(out.GetString());
  }
}

template <class Kind>
void textDecodeOurs(benchmark::State& state) {
  const std::string& text = corpus<Kind>().text;
  for (auto _ : state) {
    typename Kind::List jobs;
    jobs.fromText(text.data(), static_cast<int64_t>(text.size()));
    benchmark::DoNotOptimize(jobs.count());
  }
}

template <class Kind>
void textDecodeRapidJson(benchmark::State& state) {
  const std::string& json = corpus<Kind>().json;
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    benchmark::DoNotOptimize(document.IsArray());
  }
}

void XMLCALL ignoreStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignoreEnd(void*, const XML_Char*) {}
void XMLCALL ignoreText(void*, const XML_Char*, int) {}

template <class Kind>
void textDecodeExpat(benchmark::State& state) {
  const std::string& text = corpus<Kind>().text;
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser, ignoreText);
    const auto status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    benchmark::DoNotOptimize(status);
    XML_ParserFree(parser);
  }
}

void registerPair(const std::string& label, void (*ours)(benchmark::State&), const char* peer,
                  void (*theirs)(benchmark::State&)) {
  benchmark::RegisterBenchmark((label + "/tn").c_str(), ours)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((label + "/" + peer).c_str(), theirs)->Unit(benchmark::kMicrosecond);
}

template <class Kind>
void registerCases(bool withBoth) {
  const std::string label = Kind::kLabel;
  registerPair(label + ": binary encode", binaryEncodeOurs<Kind>, "protobuf",
               binaryEncodeProtobuf<Kind>);
  registerPair(label + ": binary decode", binaryDecodeOurs<Kind>, "protobuf",
               binaryDecodeProtobuf<Kind>);
  if (withBoth) {
    registerPair(label + ": binary encode + decode", binaryBothOurs<Kind>, "protobuf",
                 binaryBothProtobuf<Kind>);
  }
  registerPair(label + ": text encode", textEncodeOurs<Kind>, "rapidjson",
               textEncodeRapidJson<Kind>);
  registerPair(label + ": text decode", textDecodeOurs<Kind>, "rapidjson",
               textDecodeRapidJson<Kind>);
  registerPair(label + ": text decode vs parse only", textDecodeOurs<Kind>, "expat",
               textDecodeExpat<Kind>);
}

const bool registered = [] {
  registerCases<StandInJobs>(false);
  registerCases<FarmJobs>(true);
  return true;
}();

}  // namespace

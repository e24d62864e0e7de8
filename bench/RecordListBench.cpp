// A list of 1000 job records encoded and decoded in our binary and text forms, side by side with
// the same jobs in Protocol Buffers and in RapidJSON; and the text decode against expat alone
// parsing the same document, which is the floor the text form stands on.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchJob.h"
#include "bench/JsonPeer.h"

namespace {

constexpr int kJobCount = 1000;

// The jobs in every form, made once; each form is checked to read back to the same jobs.
struct Corpus {
  TnBenchJobList jobs;
  tnbench::JobList proto;
  std::string binary;
  std::string text;
  std::string protoBytes;
  std::string json;

  Corpus() {
    fillBenchJobs(jobs, kJobCount);
    copyToProto(jobs, proto);
    binary = jobs.toBinary().view();
    // As a record file holds it once read: the version and the record under one root.
    text = "<pack>\n" + std::string(jobs.toText().view()) + "\n</pack>";
    proto.SerializeToString(&protoBytes);
    rapidjson::StringBuffer buffer;
    writeJobsJson(proto, buffer);
    json.assign(buffer.GetString(), buffer.GetSize());
    checkRoundTrips();
  }

  void checkRoundTrips() {
    TnBenchJobList fromBinary;
    TnBenchJobList fromText;
    const bool binaryOk =
        fromBinary.fromBinary(binary.data(), static_cast<int64_t>(binary.size())) == kReadOk &&
        sameJobs(jobs, fromBinary);
    const bool textOk =
        fromText.fromText(text.data(), static_cast<int64_t>(text.size())) == kReadOk &&
        sameJobs(jobs, fromText);
    if (!binaryOk || !textOk) {
      std::fprintf(stderr, "record list does not read back (binary %d, text %d)\n", binaryOk,
                   textOk);
      std::exit(1);
    }
    std::fprintf(stderr, "%d jobs: binary %zu bytes, text %zu, protobuf %zu, json %zu\n", kJobCount,
                 binary.size(), text.size(), protoBytes.size(), json.size());
  }
};

const Corpus& corpus() {
  static const Corpus made;
  return made;
}

// A kept writer, as the peer writes into a kept string: both reuse their room.
void binaryEncodeOurs(benchmark::State& state) {
  const TnBenchJobList& jobs = corpus().jobs;
  TnBinaryWriter out;
  for (auto _ : state) {
    out.writeDocument(jobs);
    benchmark::DoNotOptimize(out.data());
  }
}

void binaryEncodeProtobuf(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    corpus().proto.SerializeToString(&out);
    benchmark::DoNotOptimize(out.data());
  }
}

void binaryDecodeOurs(benchmark::State& state) {
  const std::string& bytes = corpus().binary;
  for (auto _ : state) {
    TnBenchJobList jobs;
    jobs.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
    benchmark::DoNotOptimize(jobs.count());
  }
}

void binaryDecodeProtobuf(benchmark::State& state) {
  const std::string& bytes = corpus().protoBytes;
  for (auto _ : state) {
    tnbench::JobList jobs;
    jobs.ParseFromString(bytes);
    benchmark::DoNotOptimize(jobs.jobs_size());
  }
}

void textEncodeOurs(benchmark::State& state) {
  const TnBenchJobList& jobs = corpus().jobs;
  TnTextWriter out;
  for (auto _ : state) {
    out.writeDocument(jobs);
    benchmark::DoNotOptimize(out.data());
  }
}

void textEncodeRapidJson(benchmark::State& state) {
  rapidjson::StringBuffer out;
  for (auto _ : state) {
    writeJobsJson(corpus().proto, out);
    benchmark::DoNotOptimize(out.GetString());
  }
}

void textDecodeOurs(benchmark::State& state) {
  const std::string& text = corpus().text;
  for (auto _ : state) {
    TnBenchJobList jobs;
    jobs.fromText(text.data(), static_cast<int64_t>(text.size()));
    benchmark::DoNotOptimize(jobs.count());
  }
}

void textDecodeRapidJson(benchmark::State& state) {
  const std::string& json = corpus().json;
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    benchmark::DoNotOptimize(document.IsArray());
  }
}

void XMLCALL ignoreStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignoreEnd(void*, const XML_Char*) {}
void XMLCALL ignoreText(void*, const XML_Char*, int) {}

void textDecodeExpat(benchmark::State& state) {
  const std::string& text = corpus().text;
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser, ignoreText);
    const auto status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    benchmark::DoNotOptimize(status);
    XML_ParserFree(parser);
  }
}

void registerPair(const char* label, void (*ours)(benchmark::State&), const char* peer,
                  void (*theirs)(benchmark::State&)) {
  const std::string name(label);
  benchmark::RegisterBenchmark((name + "/tn").c_str(), ours)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((name + "/" + peer).c_str(), theirs)->Unit(benchmark::kMicrosecond);
}

const bool registered = [] {
  registerPair("1000 jobs: binary encode", binaryEncodeOurs, "protobuf", binaryEncodeProtobuf);
  registerPair("1000 jobs: binary decode", binaryDecodeOurs, "protobuf", binaryDecodeProtobuf);
  registerPair("1000 jobs: text encode", textEncodeOurs, "rapidjson", textEncodeRapidJson);
  registerPair("1000 jobs: text decode", textDecodeOurs, "rapidjson", textDecodeRapidJson);
  registerPair("1000 jobs: text decode vs parse only", textDecodeOurs, "expat", textDecodeExpat);
  return true;
}();

}  // namespace

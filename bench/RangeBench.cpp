// Frame ranges: expanding large range texts into frame numbers and cutting them into chunk
// texts, against plain loops that write the same integers (or the same chunk texts), which is
// the floor of any expansion.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "core/TnRangeList.h"
#include "core/TnRangePattern.h"
#include "core/TnStringList.h"

namespace {

constexpr int kCommaItems = 100000;
constexpr int kChunkSize = 10;

// Frames 1001, 1004, 1008, ...: irregular steps, so no item can be read as part of a run.
int commaFrame(int i) { return 1001 + 3 * i + i / 2; }

const TnString& commaText() {
  static const TnString text = [] {
    TnString made;
    for (int i = 0; i < kCommaItems; ++i) {
      if (i > 0) made += ',';
      made.appendInt(commaFrame(i));
    }
    return made;
  }();
  return text;
}

void expandOurs(benchmark::State& state, const TnString& text) {
  for (auto _ : state) {
    TnRangeList frames;
    frames.parse(text);
    benchmark::DoNotOptimize(frames.at(0));
  }
}

// The floor of an expansion: a fresh array and the integers written into it. The bounds are
// hidden from the optimiser, as a parsed text's would be, so the loop is not folded away.
void writeFramesLoop(benchmark::State& state, int first, int last, int step) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(first);
    benchmark::DoNotOptimize(last);
    benchmark::DoNotOptimize(step);
    const int count = (last - first) / step + 1;
    std::unique_ptr<int32_t[]> frames(new int32_t[static_cast<size_t>(count)]);
    for (int k = 0; k < count; ++k) frames[static_cast<size_t>(k)] = first + k * step;
    benchmark::DoNotOptimize(frames.get());
    benchmark::ClobberMemory();
  }
}

// The floor of reading a comma list: digits accumulated and written, with no checks at all.
void readCommaLoop(benchmark::State& state) {
  const char* text = commaText().cStr();
  for (auto _ : state) {
    std::vector<int32_t> frames;
    frames.reserve(16);
    int32_t value = 0;
    for (const char* p = text;; ++p) {
      if (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        continue;
      }
      frames.push_back(value);
      value = 0;
      if (*p == '\0') break;
    }
    benchmark::DoNotOptimize(frames.data());
  }
}

void chunksOurs(benchmark::State& state, const TnString& text) {
  for (auto _ : state) {
    TnRangeList frames(text);
    TnStringList chunks;
    frames.splitIntoChunks(kChunkSize, chunks);
    benchmark::DoNotOptimize(chunks.count());
  }
}

void appendNumber(std::string& text, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// The floor of chunking: the same chunk texts written from the same numbers.
void writeChunksLoop(benchmark::State& state, int first, int last, int step) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(first);
    benchmark::DoNotOptimize(last);
    benchmark::DoNotOptimize(step);
    std::vector<std::string> chunks;
    for (int start = first; start <= last; start += kChunkSize * step) {
      const int end = std::min(start + (kChunkSize - 1) * step, last - (last - first) % step);
      std::string chunk;
      appendNumber(chunk, start);
      if (end != start) {
        chunk += '-';
        appendNumber(chunk, end);
        if (step > 1) {
          chunk += 'x';
          appendNumber(chunk, step);
        }
      }
      chunks.push_back(std::move(chunk));
    }
    benchmark::DoNotOptimize(chunks.data());
  }
}

void stringsOurs(benchmark::State& state) {
  const TnString text("1-100000");
  for (auto _ : state) {
    TnStringList frames;
    expandRangeText(TN_RANGE_ORDER_AS_GIVEN, text, frames);
    benchmark::DoNotOptimize(frames.count());
  }
}

void writeStringsLoop(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> frames;
    for (int frame = 1; frame <= 100000; ++frame) {
      std::string name;
      appendNumber(name, frame);
      frames.push_back(std::move(name));
    }
    benchmark::DoNotOptimize(frames.data());
  }
}

template <class Ours, class Loop>
void registerPair(const std::string& label, Ours ours, Loop loop) {
  benchmark::RegisterBenchmark((label + "/tn").c_str(), ours)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((label + "/loop").c_str(), loop)->Unit(benchmark::kMicrosecond);
}

const bool registered = [] {
  static const TnString kWhole("1-1000000");
  static const TnString kStepped("1-1000000x3");
  registerPair(
      "range 1-1000000: expand", [](benchmark::State& s) { expandOurs(s, kWhole); },
      [](benchmark::State& s) { writeFramesLoop(s, 1, 1000000, 1); });
  registerPair(
      "range 1-1000000x3: expand", [](benchmark::State& s) { expandOurs(s, kStepped); },
      [](benchmark::State& s) { writeFramesLoop(s, 1, 1000000, 3); });
  registerPair(
      "range of 100000 comma items: expand",
      [](benchmark::State& s) { expandOurs(s, commaText()); }, readCommaLoop);
  registerPair(
      "range 1-1000000: chunks of 10", [](benchmark::State& s) { chunksOurs(s, kWhole); },
      [](benchmark::State& s) { writeChunksLoop(s, 1, 1000000, 1); });
  registerPair(
      "range 1-1000000x3: chunks of 10", [](benchmark::State& s) { chunksOurs(s, kStepped); },
      [](benchmark::State& s) { writeChunksLoop(s, 1, 1000000, 3); });
  registerPair("range 1-100000: frame strings", stringsOurs, writeStringsLoop);
  return true;
}();

}  // namespace

#include "bench/CaseProcesses.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>
#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/prettywriter.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "bench/PeerTable.h"

namespace {

// Sets the library's flags again from `flags` alone; the flags not named keep their values.
void setFlags(char* program, std::vector<std::string> flags) {
  std::vector<char*> argv{program};
  for (std::string& flag : flags) argv.push_back(flag.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size()) - 1;
  benchmark::Initialize(&argc, argv.data());
}

// Runs the benchmarks that the library's flags select, reported to `reporter`; how many ran.
size_t runSelectedBenchmarks(benchmark::BenchmarkReporter& reporter) {
  return benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace

std::vector<std::string> selectedCases(char* program) {
  setFlags(program, {"--benchmark_list_tests=true"});
  std::ostringstream listing;
  PeerRows lister;
  lister.SetOutputStream(&listing);
  lister.SetErrorStream(&std::cerr);
  runSelectedBenchmarks(lister);
  setFlags(program, {"--benchmark_list_tests=false"});
  std::vector<std::string> names;
  std::istringstream lines(listing.str());
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

namespace {

// A filter that selects the benchmark of this name and no other.
std::string exactly(const std::string& name) {
  std::string pattern = "^";
  for (char c : name) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// In the child: the one case, its row written to `out`, its details to `detailsPart` when asked.
[[noreturn]] void runCase(char* program, const std::string& name, const std::string& detailsPart,
                          int out) {
  std::vector<std::string> flags{"--benchmark_filter=" + exactly(name)};
  if (!detailsPart.empty()) {
    flags.push_back("--benchmark_out=" + detailsPart);
    flags.push_back("--benchmark_out_format=json");
  }
  setFlags(program, flags);
  PeerRows rows;
  const bool ran = runSelectedBenchmarks(rows) == 1;
  const std::string text = rows.text();
  bool written = true;
  for (size_t at = 0; at < text.size() && written;) {
    const ssize_t n = ::write(out, text.data() + at, text.size() - at);
    written = n > 0;
    at += written ? static_cast<size_t>(n) : 0;
  }
  std::fflush(nullptr);
  ::_exit(ran && written ? 0 : 1);
}

// The row of the case, run in a child process; empty when the child failed.
std::string rowOfChild(char* program, const std::string& name, const std::string& detailsPart) {
  int ends[2];
  if (::pipe(ends) != 0) return std::string();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    runCase(program, name, detailsPart, ends[1]);
  }
  ::close(ends[1]);
  std::string row;
  char block[4096];
  while (child > 0) {
    const ssize_t n = ::read(ends[0], block, sizeof block);
    if (n > 0) {
      row.append(block, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(ends[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return std::string();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? row : std::string();
}

// The children's details in one document: the first child's context and every child's runs.
// Each part is removed once read.
void mergeDetails(const std::vector<std::string>& parts, const std::string& path) {
  rapidjson::Document merged;
  for (const std::string& part : parts) {
    std::ifstream in(part);
    rapidjson::IStreamWrapper wrapped(in);
    rapidjson::Document details;
    details.ParseStream(wrapped);
    in.close();
    std::remove(part.c_str());
    if (details.HasParseError() || !details.IsObject() || !details.HasMember("benchmarks")) {
      continue;
    }
    if (!merged.IsObject()) {
      merged.Swap(details);
      continue;
    }
    for (auto& run : details["benchmarks"].GetArray()) {
      merged["benchmarks"].PushBack(rapidjson::Value(run, merged.GetAllocator()),
                                    merged.GetAllocator());
    }
  }
  if (!merged.IsObject()) return;
  std::ofstream out(path);
  rapidjson::OStreamWrapper wrapped(out);
  rapidjson::PrettyWriter<rapidjson::OStreamWrapper> writer(wrapped);
  merged.Accept(writer);
}

// What else ran on the machine: the figures of a busy machine move by more than the changes
// they are meant to show.
void printLoad(const char* when) {
  double load[3];
  if (getloadavg(load, 3) == 3) {
    std::fprintf(stderr, "load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
  }
}

}  // namespace

bool listingAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--benchmark_list_tests") return true;
  }
  const std::string value = givenFlag(argc, argv, "benchmark_list_tests");
  return value == "true" || value == "1" || value == "yes" || value == "on";
}

std::string givenFlag(int argc, char** argv, const std::string& name) {
  const std::string prefix = "--" + name + "=";
  std::string value;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.compare(0, prefix.size(), prefix) == 0) value = argument.substr(prefix.size());
  }
  return value;
}

int runEachCaseAlone(char* program, const std::string& detailsPath) {
  const std::vector<std::string> cases = selectedCases(program);
  if (cases.empty()) return 1;
  const benchmark::CPUInfo& cpu = benchmark::CPUInfo::Get();
  std::fprintf(stderr, "running %zu cases, each in a process of its own, on %d cpus at %.0f MHz\n",
               cases.size(), cpu.num_cpus, cpu.cycles_per_second / 1e6);
  printLoad("at the start");
  PeerTable table;
  std::vector<std::string> parts;
  bool everyCaseRan = true;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string part = detailsPath.empty() ? "" : detailsPath + "." + std::to_string(i);
    if (!part.empty()) parts.push_back(part);
    const std::string row = rowOfChild(program, cases[i], part);
    if (row.empty()) {
      std::fprintf(stderr, "%s: the case failed\n", cases[i].c_str());
      everyCaseRan = false;
    }
    table.add(row);
  }
  printLoad("at the end");
  if (!detailsPath.empty()) mergeDetails(parts, detailsPath);
  table.print();
  return everyCaseRan ? 0 : 1;
}

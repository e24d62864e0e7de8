// Runs a fuzz target without libFuzzer: every file named on the command line, and every file
// under a folder named there, goes once through the target in this process. The sanitizer tree
// links each target with it, and its tests replay the committed corpora that way. Each input
// gets a buffer of exactly its size, and the limits scripts/fuzz gives libFuzzer hold as they do
// there: a run that takes over ten seconds, one allocation above 2048 MB, a resident size above
// 2048 MB or a target that writes into its input ends the replay with a failure naming the input.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Part of the sanitizer runtime, which every build of this program carries.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
void __sanitizer_print_stack_trace();
}

// A failed allocation gives the caller null, as under scripts/fuzz, where readers that ask for
// more than the machine has must cope.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

constexpr unsigned kSecondsPerInput = 10;
constexpr std::size_t kLimitMb = 2048;
constexpr std::size_t kLimitBytes = kLimitMb << 20;

// The input under way, for the failure messages of the signal handler and the allocation hook.
const char* currentInput = "";

// Writes the message and the stack and ends the run; safe inside a signal handler.
[[noreturn]] void failCurrentInput(const char* what) {
  const char* parts[] = {"replay: ", currentInput, ": ", what, "\n"};
  for (const char* part : parts) {
    if (::write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
  }
  __sanitizer_print_stack_trace();
  ::_exit(1);
}

void onTimeout(int) { failCurrentInput("ran longer than ten seconds"); }

void onMalloc(const volatile void*, std::size_t size) {
  if (size > kLimitBytes) failCurrentInput("asked for one block above 2048 MB");
}
void onFree(const volatile void*) {}

bool residentBeyondLimit() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) > (kLimitMb << 10);  // kilobytes
}

bool readWhole(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The files to replay, those under a folder in name order.
bool collectInputs(const char* argument, std::vector<std::filesystem::path>& inputs) {
  std::error_code error;
  const std::filesystem::path path(argument);
  if (!std::filesystem::is_directory(path, error)) {
    inputs.push_back(path);
    return true;
  }
  std::vector<std::filesystem::path> found;
  for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) found.push_back(it->path());
  }
  if (error) {
    std::fprintf(stderr, "replay: cannot list %s: %s\n", argument, error.message().c_str());
    return false;
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

// One input through the target, from a buffer of its own size so that a read past the end is
// caught, and compared afterwards with what was read from the file.
bool replay(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!readWhole(path, bytes)) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return false;
  }
  const std::string name = path.string();
  currentInput = name.c_str();
  std::fprintf(stderr, "replaying %s\n", currentInput);
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  ::alarm(kSecondsPerInput);
  LLVMFuzzerTestOneInput(copy.get(), bytes.size());
  ::alarm(0);
  if (!std::equal(bytes.begin(), bytes.end(), copy.get())) failCurrentInput("wrote into its input");
  if (residentBeyondLimit()) failCurrentInput("grew beyond 2048 MB resident");
  currentInput = "";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
      return 2;
    }
    if (!collectInputs(argv[i], inputs)) return 1;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  LLVMFuzzerInitialize(&argc, &argv);
  ::signal(SIGALRM, onTimeout);
  __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
  for (const std::filesystem::path& input : inputs) {
    if (!replay(input)) return 1;
  }
  std::fprintf(stderr, "replay: %zu inputs\n", inputs.size());
  return 0;
}

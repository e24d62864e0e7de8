// Runs the stand-in host program as a user runs it, its output and errors caught in files.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TnSavedEnvironment.h"
#include "tests/support/TnSupervisorProcess.h"
#include "tests/support/TnTempFolder.h"

extern char** environ;

struct ProgramRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
  // The most memory the program held at once, in KiB.
  long peakKilobytes = 0;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Runs the host program with the arguments, its output and errors caught in the folder.
inline ProgramRun runProgram(const std::vector<std::string>& arguments, const TempFolder& folder) {
  std::vector<std::string> words = {TN_SCRIPT_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string out = folder.at("out");
  const std::string err = folder.at("err");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProgramRun run;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  EXPECT_EQ(spawned, 0);
  int status = 0;
  rusage usage{};
  if (spawned == 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
    run.peakKilobytes = usage.ru_maxrss;
  }
  run.out = readFile(out);
  run.err = readFile(err);
  return run;
}

// The world of script runs that talk to a supervisor: the test supervisor keeping what it is sent
// in memory, named by tn.conf in the folder, which the runs take as their configuration folder
// and temporary folder. The environment's own settings are put back when the object goes.
class StoreSupervisorWorld {
 public:
  // `moreConfig` is appended to the tn.conf that names the supervisor.
  explicit StoreSupervisorWorld(const TempFolder& folder, const std::string& moreConfig = "")
      : supervisor_(storeOptions()) {
    setenv("TN_CONFIG_FOLDER", folder.path().c_str(), 1);
    setenv("TMPDIR", folder.path().c_str(), 1);
    unsetenv("TN_SUPERVISOR");
    if (!supervisor_.started()) return;
    folder.write("tn.conf", "supervisor_port = " + std::to_string(supervisor_.port()) +
                                "\ntn_supervisor = 127.0.0.1\n" + moreConfig);
  }

  bool started() const { return supervisor_.started(); }

 private:
  static SupervisorProcess::Options storeOptions() {
    SupervisorProcess::Options options;
    options.script = "* store\n";
    return options;
  }

  const SavedEnvironment environment_{{"TN_CONFIG_FOLDER", "TN_SUPERVISOR", "TMPDIR"}};
  const SupervisorProcess supervisor_;
};

// The stand-in host program run as a user runs it, through one plug-in build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TnTempFolder.h"

extern char** environ;

namespace {

struct ProgramRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Runs the host program with the arguments, its output and errors caught in the folder.
ProgramRun runProgram(const std::vector<std::string>& arguments, const TempFolder& folder) {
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
  if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
  }
  run.out = readFile(out);
  run.err = readFile(err);
  return run;
}

const std::string kBuild = std::string(TN_PLUGIN_FOLDER) + "/tn2009.so";

TEST(ScriptProgramTest, RunsAScriptFileThroughABuild) {
  const TempFolder folder;
  const std::string script = folder.write("calls.script",
                                          "-- frames and chunks\n"
                                          "\n"
                                          "tngenframes \"1-5\"\r\n"
                                          "tngenchunks 10 #(1, -2.5, #()) undefined  -- chunks\n"
                                          "tnfoo 1\n"
                                          "tnkill \"12\n"
                                          "tnAbortMax\n");
  const ProgramRun run = runProgram({kBuild, script}, folder);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out,
            "-- PROJECT_NAME Library for host 2009 (version word 0x2AF81900)\n"
            "tngenframes \"1-5\"\n"
            "-- Runtime error: not built yet\n"
            "undefined\n"
            "tngenchunks 10 #(1, -2.5, #()) undefined\n"
            "-- Runtime error: not built yet\n"
            "undefined\n"
            "-- Unknown function in line 5: tnfoo\n"
            "-- Syntax error in line 6, column 11: unterminated string\n"
            "tnAbortMax\n"
            "-- Runtime error: not built yet\n"
            "undefined\n");
  EXPECT_EQ(run.err, "");
}

TEST(ScriptProgramTest, TheExampleScriptRunsThroughEveryLine) {
  const TempFolder folder;
  const ProgramRun run = runProgram({kBuild, TN_EXAMPLE_SCRIPT}, folder);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(run.err, "");
}

TEST(ScriptProgramTest, RefusesWhatItCannotRun) {
  const TempFolder folder;
  const std::string script = folder.write("calls.script", "tnversion\n");
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string error;
  } cases[] = {
      {{kBuild}, 2, "usage: tnscript PLUGIN SCRIPT"},
      {{folder.at("missing.so"), script}, 1, "missing.so"},
      {{script, script}, 1, "calls.script"},
      {{kBuild, folder.at("missing.script")}, 1, "missing.script: cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const ProgramRun run = runProgram(c.arguments, folder);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

}  // namespace

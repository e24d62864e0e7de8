// The scripts under examples/ run as scripts/demo runs them: through the stand-in host program
// and one plug-in build, against the test supervisor keeping what it is sent in memory; a script
// with an assignment beside it (NAME.assignment) runs as a job's side, against a test local
// worker holding that assignment, as job 7, subjob 0. What each prints is the text beside it
// (examples/NAME.out), which the README shows a user, and what it writes to standard error is
// examples/NAME.err, or nothing when there is no such file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/maxscript/ScriptProgram.h"
#include "tests/support/TnSavedEnvironment.h"
#include "tests/support/TnSupervisorProcess.h"
#include "tests/support/TnTempFolder.h"
#include "tests/support/TnWorkerProcess.h"

namespace {

// The file beside the example with the extension, or "" when there is none.
std::string besideOrEmpty(std::filesystem::path example, const char* extension) {
  example.replace_extension(extension);
  return std::filesystem::exists(example) ? readFile(example.string()) : "";
}

TEST(ExamplesTest, EachExamplePrintsWhatItsOutputFileShows) {
  const SavedEnvironment environment(
      {"TN_CONFIG_FOLDER", "TN_SUPERVISOR", "TMPDIR", "TNJOBID", "TNSUBID"});
  const TempFolder folder;
  setenv("TN_CONFIG_FOLDER", folder.path().c_str(), 1);
  setenv("TMPDIR", folder.path().c_str(), 1);
  setenv("TNJOBID", "7", 1);
  setenv("TNSUBID", "0", 1);
  unsetenv("TN_SUPERVISOR");
  int examples = 0;
  int jobSides = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TN_EXAMPLES_FOLDER)) {
    if (entry.path().extension() != ".script") continue;
    const std::string script = entry.path().string();
    SCOPED_TRACE(script);
    ++examples;
    SupervisorProcess::Options options;
    options.script = "* store\n";
    const SupervisorProcess supervisor(options);
    ASSERT_TRUE(supervisor.started());
    std::string config =
        "supervisor_port = " + std::to_string(supervisor.port()) + "\ntn_supervisor = 127.0.0.1\n";
    std::filesystem::path assignment = entry.path();
    assignment.replace_extension(".assignment");
    std::unique_ptr<WorkerProcess> worker;
    if (std::filesystem::exists(assignment)) {
      ++jobSides;
      worker = std::make_unique<WorkerProcess>(assignment.string());
      ASSERT_TRUE(worker->started());
      const std::string port = std::to_string(worker->port());
      config += "worker_port = " + port + "\nsupervisor_sub_port = " + port + "\n";
    }
    folder.write("tn.conf", config);
    const ProgramRun run =
        runProgram({std::string(TN_PLUGIN_FOLDER) + "/tn2009.so", script}, folder);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, besideOrEmpty(entry.path(), ".out"));
    EXPECT_EQ(run.err, besideOrEmpty(entry.path(), ".err"));
  }
  EXPECT_GE(examples, 3);
  EXPECT_GE(jobSides, 1);
}

}  // namespace

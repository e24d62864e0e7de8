// The scripts under examples/ run as scripts/demo runs them: through the stand-in host program
// and one plug-in build, against the test supervisor keeping what it is sent in memory; a script
// with an assignment beside it (NAME.assignment) runs as a job's side, against a test local
// worker holding that assignment, as job 7, subjob 0. What each prints is the text beside it
// (examples/NAME.out), which the README shows a user, and what it writes to standard error is
// examples/NAME.err, or nothing when there is no such file. Two values differ from machine to
// machine and from run to run: the name of the account that submits jobs and the time the
// supervisor takes them in; the files show them as "<user>" and "<time>".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "config/TnHostName.h"
#include "tests/maxscript/ScriptProgram.h"
#include "tests/support/TnTempFolder.h"
#include "tests/support/TnWorkerProcess.h"

namespace {

// The file beside the example with the extension, or "" when there is none.
std::string besideOrEmpty(std::filesystem::path example, const char* extension) {
  example.replace_extension(extension);
  return std::filesystem::exists(example) ? readFile(example.string()) : "";
}

// The output with the account's name as a job's user and every submission time in the forms the
// example files show them.
std::string asTheFilesShow(const std::string& out) {
  const std::string user = std::string("\"user\", \"") + currentUserName().cStr() + "\"";
  std::string shown = out;
  for (size_t at = shown.find(user); at != std::string::npos; at = shown.find(user, at)) {
    shown.replace(at, user.size(), "\"user\", \"<user>\"");
  }
  static const std::regex kSubmitted(R"re("timesubmit", "(?!None")[^"]*")re");
  return std::regex_replace(shown, kSubmitted, R"("timesubmit", "<time>")");
}

TEST(ExamplesTest, EachExamplePrintsWhatItsOutputFileShows) {
  const SavedEnvironment environment({"TNJOBID", "TNSUBID"});
  const TempFolder folder;
  int examples = 0;
  int jobSides = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TN_EXAMPLES_FOLDER)) {
    if (entry.path().extension() != ".script") continue;
    const std::string script = entry.path().string();
    SCOPED_TRACE(script);
    ++examples;
    std::filesystem::path assignment = entry.path();
    assignment.replace_extension(".assignment");
    std::unique_ptr<WorkerProcess> worker;
    std::string workerConfig;
    unsetenv("TNJOBID");
    unsetenv("TNSUBID");
    if (std::filesystem::exists(assignment)) {
      setenv("TNJOBID", "7", 1);
      setenv("TNSUBID", "0", 1);
      ++jobSides;
      worker = std::make_unique<WorkerProcess>(assignment.string());
      ASSERT_TRUE(worker->started());
      const std::string port = std::to_string(worker->port());
      workerConfig = "worker_port = " + port + "\nsupervisor_sub_port = " + port + "\n";
    }
    const StoreSupervisorWorld world(folder, workerConfig);
    ASSERT_TRUE(world.started());
    const ProgramRun run =
        runProgram({std::string(TN_PLUGIN_FOLDER) + "/tn2009.so", script}, folder);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(asTheFilesShow(run.out), besideOrEmpty(entry.path(), ".out"));
    EXPECT_EQ(run.err, besideOrEmpty(entry.path(), ".err"));
  }
  EXPECT_GE(examples, 3);
  EXPECT_GE(jobSides, 1);
}

}  // namespace

// The scripts under examples/ run as scripts/demo runs them: through the stand-in host program
// and one plug-in build, against the test supervisor keeping what it is sent in memory. What each
// prints is the text beside it (examples/NAME.out), which the README shows a user.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/maxscript/ScriptProgram.h"
#include "tests/support/TnSavedEnvironment.h"
#include "tests/support/TnSupervisorProcess.h"
#include "tests/support/TnTempFolder.h"

namespace {

TEST(ExamplesTest, EachExamplePrintsWhatItsOutputFileShows) {
  const SavedEnvironment environment({"TN_CONFIG_FOLDER", "TN_SUPERVISOR", "TMPDIR"});
  const TempFolder folder;
  setenv("TN_CONFIG_FOLDER", folder.path().c_str(), 1);
  setenv("TMPDIR", folder.path().c_str(), 1);
  unsetenv("TN_SUPERVISOR");
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TN_EXAMPLES_FOLDER)) {
    if (entry.path().extension() != ".script") continue;
    const std::string script = entry.path().string();
    SCOPED_TRACE(script);
    ++examples;
    SupervisorProcess::Options options;
    options.script = "* store\n";
    const SupervisorProcess supervisor(options);
    ASSERT_TRUE(supervisor.started());
    folder.write("tn.conf", "supervisor_port = " + std::to_string(supervisor.port()) +
                                "\ntn_supervisor = 127.0.0.1\n");
    const ProgramRun run =
        runProgram({std::string(TN_PLUGIN_FOLDER) + "/tn2009.so", script}, folder);
    EXPECT_EQ(run.exitStatus, 0);
    std::filesystem::path expected = entry.path();
    EXPECT_EQ(run.out, readFile(expected.replace_extension(".out").string()));
    EXPECT_EQ(run.err, "");
  }
  EXPECT_GE(examples, 2);
}

}  // namespace

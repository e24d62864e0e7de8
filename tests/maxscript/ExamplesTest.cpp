// The scripts under examples/ run as scripts/demo runs them: through the stand-in host program
// and one plug-in build, against the test supervisor keeping what it is sent in memory. What each
// prints is the text beside it (examples/NAME.out), which the README shows a user.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/maxscript/ScriptProgram.h"
#include "tests/support/TnTempFolder.h"

namespace {

TEST(ExamplesTest, EachExamplePrintsWhatItsOutputFileShows) {
  const TempFolder folder;
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TN_EXAMPLES_FOLDER)) {
    if (entry.path().extension() != ".script") continue;
    const std::string script = entry.path().string();
    SCOPED_TRACE(script);
    ++examples;
    const StoreSupervisorWorld world(folder);
    ASSERT_TRUE(world.started());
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

// The stand-in host program run as a user runs it, through one plug-in build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/TnSubmit.h"
#include "tests/maxscript/ScriptProgram.h"
#include "tests/support/TnAddressSanitizer.h"
#include "tests/support/TnTempFolder.h"

namespace {

const std::string kBuild = std::string(TN_PLUGIN_FOLDER) + "/tn2009.so";

TEST(ScriptProgramTest, RunsAScriptFileThroughABuild) {
  const TempFolder folder;
  const std::string script = folder.write("calls.script",
                                          "-- frames and chunks\n"
                                          "\n"
                                          "tngenframes \"1-2\"\r\n"
                                          "tngenchunks 10 #(1, -2.5, #()) undefined  -- chunks\n"
                                          "tnfoo 1\n"
                                          "tnkill \"12\n"
                                          "tnversion\n");
  const ProgramRun run = runProgram({kBuild, script}, folder);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out,
            "-- PROJECT_NAME Library for host 2009 (version word 0x2AF81900)\n"
            "tngenframes \"1-2\"\n"
            "#(\"Array\", #(\"Hash\", \"name\", \"1\"), #(\"Hash\", \"name\", \"2\"))\n"
            "tngenchunks 10 #(1, -2.5, #()) undefined\n"
            "#(\"Array\")\n"
            "-- Unknown function in line 5: tnfoo\n"
            "-- Syntax error in line 6, column 11: unterminated string\n"
            "tnversion\n"
            "\"5.3-0\"\n");
  EXPECT_EQ(run.err, "");
}

TEST(ScriptProgramTest, TheExampleScriptRunsThroughEveryLine) {
  const TempFolder folder;
  const StoreSupervisorWorld world(folder);
  ASSERT_TRUE(world.started());
  const ProgramRun run = runProgram({kBuild, TN_EXAMPLE_SCRIPT}, folder);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // The job side in development mode writes its notices to standard error too.
  EXPECT_EQ(run.err,
            "dev - requesting work.\n"
            "dev - complete notification - job done.\n"
            "dev - reporting status on job: complete\n");
}

// `tnsubmit` of `jobs` is refused with its report and `undefined`, and the host holds little more
// than when a function that ignores its arguments (`tnversion`) takes the same value.
void expectRefusedWhileHeldLikeIgnored(const TempFolder& folder, const std::string& value,
                                       int jobs) {
  const ProgramRun held =
      runProgram({kBuild, folder.write("held.script", "tnversion " + value + "\n")}, folder);
  const ProgramRun refused =
      runProgram({kBuild, folder.write("refused.script", "tnsubmit " + value + "\n")}, folder);
  EXPECT_EQ(refused.exitStatus, 0);
  const std::string report = "-- Runtime error: unable to submit " + std::to_string(jobs) +
                             " jobs at once: one request carries at most " +
                             std::to_string(submissionJobLimit()) + "\nundefined\n";
  ASSERT_GE(refused.out.size(), report.size());
  EXPECT_EQ(refused.out.substr(refused.out.size() - report.size()), report);
  EXPECT_EQ(held.exitStatus, 0);
  EXPECT_LT(refused.peakKilobytes, 2 * held.peakKilobytes);
}

// A script line of 5 MB holding a million empty arrays asks for more jobs than one request can
// carry: the call is refused before any job is built, and nothing is sent. The host then holds
// little more than when a function that ignores its arguments takes the same value.
TEST(ScriptProgramTest, TooManyJobsAreRefusedBeforeAnyIsBuilt) {
  const TempFolder folder;
  const StoreSupervisorWorld world(folder);
  ASSERT_TRUE(world.started());
  std::string arrays = "#(#()";
  for (int i = 1; i < 1000000; ++i) arrays += ", #()";
  arrays += ")";
  expectRefusedWhileHeldLikeIgnored(folder, arrays, 1000000);
}

// One job whose children are a million small jobs: its children count against the same limit, and
// the call is refused before any job is built, the host holding little more than the value. Where
// the address sanitizer slows every allocation, 300,000 children pass the limit as surely.
TEST(ScriptProgramTest, ChildrenCountAgainstTheJobLimit) {
  const TempFolder folder;
  const StoreSupervisorWorld world(folder);
  ASSERT_TRUE(world.started());
  const int children = kAddressSanitizerBuilt ? 300000 : 1000000;
  ASSERT_GT(children, submissionJobLimit());
  std::string job = "#(\"Hash\", \"name\", \"parent\", \"children\", #(\"Array\"";
  for (int i = 0; i < children; ++i) job += ", #(\"Hash\", \"name\", \"c\")";
  job += "))";
  expectRefusedWhileHeldLikeIgnored(folder, job, children + 1);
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

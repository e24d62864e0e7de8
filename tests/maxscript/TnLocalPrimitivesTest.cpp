// Frames, chunks and the version as a script gets them through the stand-in host, and the frame
// chain that the primitives use while they build their results.
#include <gtest/gtest.h>

#include <string>

#include "maxscript/TnLocalPrimitives.h"
#include "platform/scripthost/ScriptThreadLocals.h"
#include "tests/maxscript/ScriptProgram.h"
#include "tests/maxscript/ScriptValueFixture.h"
#include "tests/support/TnTempFolder.h"

namespace {

// What the host program prints for one call, without the line naming the build and the call.
std::string resultOf(const std::string& call) {
  // Each call gets a fresh folder, so each run reads only its own call.script.
  const TempFolder folder;
  const ProgramRun run = runProgram(
      {std::string(TN_PLUGIN_FOLDER) + "/tn2009.so", folder.write("call.script", call + "\n")},
      folder);
  EXPECT_EQ(run.exitStatus, 0) << call;
  // The first newline ends the build line and the second ends the echoed call. For
  // "build\ntngenchunks 3\n#(\"Array\")\n", only "#(\"Array\")\n" is returned. With no second
  // newline the whole output comes back, so a failed comparison shows what was printed.
  const size_t header = run.out.find('\n');
  const size_t echo = run.out.find('\n', header + 1);
  return echo == std::string::npos ? run.out : run.out.substr(echo + 1);
}

// Each space-separated name becomes a Hash holding only that name. So "1 3" gives #("Array",
// #("Hash", "name", "1"), #("Hash", "name", "3")), and "" gives #("Array"), each followed by a
// newline.
std::string named(const std::string& names) {
  std::string shown = "#(\"Array\"";
  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find(' ', start);
    if (end == std::string::npos) end = names.size();
    shown += ", #(\"Hash\", \"name\", \"" + names.substr(start, end - start) + "\")";
    start = end + 1;
  }
  return shown + ")\n";
}

TEST(LocalPrimitivesTest, FramesChunksAndTheVersion) {
  const struct {
    const char* call;
    const char* names;
  } cases[] = {
      {"tngenframes \"1-5\"", "1 2 3 4 5"},
      {"tngenframes \"5-1\"", "5 4 3 2 1"},
      {"tngenframes 1 3", "1 3"},
      {"tngenframes \"1-10x2\" 20", "1 3 5 7 9 20"},
      {"tngenframes \"5-1\" 8 2.5 #(1) \"a\" \"-3x\"", "5 8 2 0 -3"},
      {"tngenframes", ""},
      {"tngenframes \"x\"", "0"},
      {"tngenframes \"\"", ""},
      {"tngenchunks 10 1 \"-\" 25", "1-10 11-20 21-25"},
      {"tngenchunks 10 \"1-12\" \",20-22\"", "1-10 11-12 20-22"},
      {"tngenchunks 2 \"5,1,3,1\"", "1-3x2 5"},
      {"tngenchunks 2 1.0 \"1-3\" 7",
       "1-2 3-4 5-6 7-8 9-10 11-12 13-14 15-16 17-18 19-20 21-22 "
       "23-24 25-26 27-28 29-30 31-32 33-34 35-36 37"},
      {"tngenchunks 3", ""},
      {"tngenchunks 0 \"1-5\"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resultOf(c.call), named(c.names)) << c.call;
  }
  // The arguments leave tnversion's result unchanged.
  EXPECT_EQ(resultOf("tnversion 1 \"a\""), "\"5.3-0\"\n");
}

// A range the library refuses is reported with its reason, and the call gives `undefined`.
TEST(LocalPrimitivesTest, RefusedRangesAreReported) {
  const std::string refused =
      "-- Runtime error: frame range refused: it expands to more than 10000000 frames\n"
      "undefined\n";
  // Each call passes the limit in a different way: a single range, a range followed by a frame,
  // chunks of one frame, and a range assembled from the separate arguments 1, "-" and 20000000.
  for (const char* call : {"tngenframes \"1-20000000\"", "tngenframes \"1-2000000000\" 5",
                           "tngenchunks 1 \"1-20000000\"", "tngenchunks 10 1 \"-\" 20000000"}) {
    EXPECT_EQ(resultOf(call), refused) << call;
  }
}

using ResultFrameTest = ScriptValueTest;

TEST_F(ResultFrameTest, ThePrimitivesPutTheFrameLinkBackAndLeaveTheirResult) {
  ScriptThreadLocals& locals = hostThreadLocals();
  ValueFrame outer;
  locals.currentFrame = &outer;
  Value* range = scriptValue("\"1-3\"");
  Value* size = scriptValue("2");
  Value* chunkArgs[] = {size, range};
  // After each call, the primitive must have restored the frame link to outer and left its own
  // return value as the current result.
  const auto check = [&](Value* result) {
    EXPECT_EQ(locals.currentFrame, &outer);
    EXPECT_EQ(locals.currentResult, result);
  };
  check(tnGenFrames(&range, 1));
  check(tnGenChunks(chunkArgs, 2));
  // With a size but no frames, the result is an empty array, and the frame link must still be
  // restored.
  check(tnGenChunks(&size, 1));
  // outer lives on this stack frame, so the thread locals must stop pointing at it before the test
  // returns.
  locals.currentFrame = nullptr;
  locals.currentResult = nullptr;
}

}  // namespace

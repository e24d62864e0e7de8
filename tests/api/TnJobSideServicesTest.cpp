// The job side's services that need no assignment: running a command through the shell, the
// clock's synchronisation with a supervisor whose clock is ahead or behind, and path translation
// between two path maps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "api/TnClientSettings.h"
#include "api/TnClockSync.h"
#include "api/TnJobSideServices.h"
#include "api/TnPathTranslation.h"
#include "api/TnRunCommand.h"
#include "model/job/TnStatus.h"
#include "model/job/TnSupervisorClock.h"
#include "model/job/TnTime.h"
#include "support/TnClientWorld.h"
#include "support/TnFormTesting.h"

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TnRunCommand, RunsTheLineThroughTheShellAndJudgesItsExitCode) {
  struct Case {
    const char* command;
    int32_t status;
    const char* output;
  } cases[] = {
      {"echo ran", TN_STATUS_COMPLETE,
       "COMMAND: \"/bin/sh\" -c \"echo ran\"\nran\nINFO: execution successful.\n"},
      // Line feeds go, carriage returns stay.
      {"echo a\necho b\n", TN_STATUS_COMPLETE,
       "COMMAND: \"/bin/sh\" -c \"echo aecho b\"\naecho b\nINFO: execution successful.\n"},
      {"printf 'x\\r'", TN_STATUS_COMPLETE,
       "COMMAND: \"/bin/sh\" -c \"printf 'x\\r'\"\nx\rINFO: execution successful.\n"},
      // The shell's own syntax is the command's: quoting, lists, redirection.
      {"echo 'a;b' && exit 0", TN_STATUS_COMPLETE,
       "COMMAND: \"/bin/sh\" -c \"echo 'a;b' && exit 0\"\na;b\nINFO: execution successful.\n"},
      {"exit 3", TN_STATUS_FAILED, "COMMAND: \"/bin/sh\" -c \"exit 3\"\nERROR: exit status: 3\n"},
      {"exit 255", TN_STATUS_FAILED,
       "COMMAND: \"/bin/sh\" -c \"exit 255\"\nERROR: exit status: 255\n"},
      {"no-such-command-here 2>/dev/null", TN_STATUS_FAILED,
       "COMMAND: \"/bin/sh\" -c \"no-such-command-here 2>/dev/null\"\nERROR: exit status: 127\n"},
      // A command ended by a signal counts as the shell counts it.
      {"kill -9 $$", TN_STATUS_FAILED,
       "COMMAND: \"/bin/sh\" -c \"kill -9 $$\"\nERROR: exit status: 137\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    testing::internal::CaptureStdout();
    const int32_t status = runCommand(c.command);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(status, c.status);
  }
}

TEST(TnClockSync, OffsetIsTheSupervisorsTimeLessTheExchangesMidpoint) {
  struct Case {
    int64_t before, after, supervisor;
    int32_t offset;
  } cases[] = {
      {1000, 1003, 2000, 999},  // half the 3 s of the exchange, truncated, comes off
      {1000, 1000, 2000, 1000},
      {1000, 1001, 1000, 0},
      {5000, 5002, 1000, -4001},
      {0, 0, int64_t{1} << 40, 2147483647},
      {int64_t{1} << 40, int64_t{1} << 40, 0, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clockOffsetFromExchange(c.before, c.after, c.supervisor), c.offset)
        << c.before << " " << c.after << " " << c.supervisor;
  }
}

class ClockSyncTest : public ClientWorld {
 protected:
  void SetUp() override {
    ClientWorld::SetUp();
    resetSupervisorClock();
  }
  void TearDown() override {
    resetSupervisorClock();
    setSupervisorHost(TnString());
    ClientWorld::TearDown();
  }

  static int64_t localNow() { return TnTime().setLocalNow().value(); }

  // A supervisor that answers the time request with its clock `ahead` seconds from ours, as it
  // stands when the supervisor is started.
  SupervisorProcess startSupervisorAhead(int64_t ahead) {
    const std::string answer =
        storedEnvelope("time", 1, new TnTime(static_cast<int32_t>(localNow() + ahead)));
    return SupervisorProcess(on("127.0.0.1", 0, "107 message " + answer + "\n"));
  }

  std::string cacheFile() const { return str(clockCacheFilePath()); }
};

// The supervisor's time was read within the exchange, so the offset lies between the clock
// difference less the exchange's length and the difference itself. supervisorTime asks the
// supervisor host setting before the configured supervisor, and answers with our clock corrected
// by that offset.
TEST_F(ClockSyncTest, SupervisorAheadOrBehindSetsTheOffsetAndTheCacheFile) {
  for (const bool throughSupervisorTime : {false, true}) {
    for (const int64_t ahead : {int64_t{3600}, int64_t{-7200}}) {
      SCOPED_TRACE(testing::Message() << ahead << (throughSupervisorTime ? " supervisorTime" : ""));
      resetSupervisorClock();
      const int64_t start = localNow();
      SupervisorProcess supervisor = startSupervisorAhead(ahead);
      ASSERT_TRUE(supervisor.started());
      configure("127.0.0.9", supervisor.port());
      int64_t time = 0;
      if (throughSupervisorTime) {
        setSupervisorHost("127.0.0.1");
        time = supervisorTime();
      } else {
        syncSupervisorClock("127.0.0.1");
      }
      const int64_t end = localNow();
      const int32_t offset = supervisorClockOffset();
      EXPECT_LE(offset, ahead);
      EXPECT_GE(offset, ahead - (end - start));
      if (throughSupervisorTime) {
        EXPECT_GE(time, start + ahead);
        EXPECT_LE(time, end + ahead);
      }
      EXPECT_EQ(fileText(cacheFile()), std::to_string(offset));
      struct stat info {};
      ASSERT_EQ(::lstat(cacheFile().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      EXPECT_EQ(loadSupervisorClockOffset(), offset);
      const auto entries = supervisor.waitForJournal(1);
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].tag, TN_REQUEST_SUPERVISOR_TIME);
      EXPECT_EQ(entries[0].contentType, 0);
    }
  }
}

// Without a host the usual choice of supervisor is asked.
TEST_F(ClockSyncTest, WithoutAHostTheConfiguredSupervisorIsAsked) {
  SupervisorProcess supervisor = startSupervisorAhead(600);
  ASSERT_TRUE(supervisor.started());
  configure("127.0.0.1", supervisor.port());
  syncSupervisorClock();
  EXPECT_GT(supervisorClockOffset(), 500);
  EXPECT_EQ(supervisor.waitForJournal(1).size(), 1u);
}

// A failed exchange or an answer without a time leaves the offset 0, loaded, so the cache file
// of an earlier process is no longer consulted; only the failure writes its line.
TEST_F(ClockSyncTest, NoTimeLeavesTheOffsetZeroAndTheCacheFileAlone) {
  SupervisorProcess silent(on("127.0.0.1", 0, "107 reply 1\n"));
  ASSERT_TRUE(silent.started());
  struct Case {
    int port;
    const char* output;
  } cases[] = {
      {silent.port(), ""},
      {1, "ERROR: couldn't obtain time from supervisor.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    resetSupervisorClock();
    ASSERT_TRUE(writeClockCacheFile(500));
    configure("", c.port);
    testing::internal::CaptureStdout();
    syncSupervisorClock("127.0.0.1");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(c.output), std::string::npos) << output;
    if (c.output[0] == '\0') {
      EXPECT_EQ(output.find("couldn't obtain time"), std::string::npos);
    }
    EXPECT_EQ(loadSupervisorClockOffset(), 0);
    EXPECT_EQ(fileText(cacheFile()), "500");
  }
}

TEST_F(ClockSyncTest, ADisabledClockAsksNobody) {
  SupervisorProcess supervisor = startSupervisorAhead(600);
  ASSERT_TRUE(supervisor.started());
  configure("127.0.0.1", supervisor.port());
  disableSupervisorClock();
  syncSupervisorClock("127.0.0.1");
  syncSupervisorClock();
  EXPECT_EQ(supervisorClockOffset(), 0);
  EXPECT_TRUE(supervisor.waitForJournal(1, 300).empty());
  EXPECT_FALSE(std::ifstream(cacheFile()).good());
}

// Direct keys name a folder as submissions write it, each map giving its own host's folder for
// it; logical names stand for a folder that each host names in its own way.
class PathTranslationTest : public ClientWorld {
 protected:
  void SetUp() override {
    ClientWorld::SetUp();
    studio_.parse("[direct]\n/proj = /proj\n[logical]\nassets = /mnt/assets\n");
    farm_.parse("[direct]\n/proj = /net/proj\n[logical]\nassets = /farm/assets\n");
  }

  TnPathmap studio_;
  TnPathmap farm_;
};

TEST_F(PathTranslationTest, BitZeroOfTheFlagsChoosesTheDirection) {
  struct Case {
    const char* path;
    uint32_t flags;
    const char* expected;
  } cases[] = {
      {"/mnt/assets/tex.png", 1, "/farm/assets/tex.png"},
      {"/mnt/assets/tex.png", 3, "/farm/assets/tex.png"},
      {"/mnt/assets/tex.png", 0, "/mnt/assets/tex.png"},
      {"/farm/assets/tex.png", 0, "/mnt/assets/tex.png"},
      {"/farm/assets/tex.png", 2, "/mnt/assets/tex.png"},
      {"/farm/assets/tex.png", 1, "/farm/assets/tex.png"},
      {"/proj/shot1/a.exr", 1, "/net/proj/shot1/a.exr"},
      {"/elsewhere/x", 1, "/elsewhere/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " " << c.flags);
    EXPECT_EQ(str(translatePath(c.path, studio_, farm_, c.flags)), c.expected);
  }
}

TEST_F(PathTranslationTest, TheClientsMapComesFromTheConfigurationAfresh) {
  writeConfig("client_path_map = {[logical]\nassets = /mnt/assets\n}\n");
  TnPathmap client;
  EXPECT_TRUE(loadClientPathMap(client));
  EXPECT_EQ(str(translatePath("/mnt/assets/a", client, farm_, 1)), "/farm/assets/a");
  writeConfig("");
  TnPathmap none;
  EXPECT_TRUE(loadClientPathMap(none));
  EXPECT_FALSE(none.hasEntries());
}

}  // namespace

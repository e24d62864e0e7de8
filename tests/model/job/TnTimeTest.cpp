#include "model/job/TnTime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/TnHostName.h"
#include "core/TnStringList.h"
#include "model/job/TnSupervisorClock.h"
#include "support/TnFormTesting.h"
#include "support/TnSavedEnvironment.h"
#include "support/TnTempFolder.h"

namespace {

std::string readWhole(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Eastern time with daylight saving from the second Sunday of March to the first of November,
// spelt out so that no time-zone database is needed.
class TnTimeInZone : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
  }
  void TearDown() override { tzset(); }

 private:
  SavedEnvironment saved_{{"TZ"}};
};

// Saturday 5 January 2008 09:04:05 EST, and Saturday 4 July 2009 13:30:00 EDT.
constexpr int32_t kWinter = 252839045;
constexpr int32_t kSummer = 300025800;

TEST_F(TnTimeInZone, LocalTexts) {
  struct Case {
    int32_t value;
    const char* text;
    const char* weekday;
    int hour;
  } cases[] = {
      {kWinter, "Jan 5, 2008 9:04:05", "Sat", 9},
      {kSummer, "Jul 4, 2009 13:30:00", "Sat", 13},
      {kSummer - 3 * 86400, "Jul 1, 2009 13:30:00", "Wed", 13},
      {kSummer - 2 * 86400, "Jul 2, 2009 13:30:00", "Thurs", 13},
      {kWinter + 3 * 86400, "Jan 8, 2008 9:04:05", "Tues", 9},
      {1, "Jan 1, 2000 0:00:01", "Sat", 0},
      {-1, "Dec 31, 1999 23:59:59", "Fri", 23},
      {INT32_MAX, "Jan 19, 2068 3:14:07", "Thurs", 3},
      {INT32_MIN, "Dec 13, 1931 20:45:52", "Sun", 20},
      {0, "None", "Sat", 0},
  };
  for (const auto& c : cases) {
    const TnTime time(c.value);
    EXPECT_EQ(str(time.text()), c.text) << c.value;
    EXPECT_EQ(str(time.weekdayName()), c.weekday) << c.value;
    EXPECT_EQ(time.hour(), c.hour) << c.value;
  }
}

TEST_F(TnTimeInZone, DateTextsReadBack) {
  // Each of these, summer dates included, reads back as the time it was written from.
  for (int32_t value : {kWinter, kSummer, 1, INT32_MAX, -86400 * 365}) {
    TnTime back;
    back.setFromText(TnTime(value).text());
    EXPECT_EQ(back.value(), value) << value;
  }
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      // Midnight local time, standard time the day before daylight saving starts.
      {"Mar 7, 2009", 289699200},
      {"Mar 7, 2009 10", 289699200 + 10 * 3600},
      {"Mar 7, 2009 10:30", 289699200 + 10 * 3600 + 30 * 60},
      {"Mar 7 , 2009\t10 : 30 : 15", 289699200 + 10 * 3600 + 30 * 60 + 15},
      // An unknown month word is January.
      {"mar 7, 2009", 284601600},
      {"Xyz 7, 2009", 284601600},
      // Out-of-range parts are carried over as the calendar does.
      {"Jan 32, 2009", 284601600 + 25 * 86400},
      {"Jan 7, 2009 0:00:-1", 284601600 - 1},
      // Far beyond 32 bits: the value saturates.
      {"Jan 1, 9999", INT32_MAX},
      {"Jan 1, 1", INT32_MIN},
      // The wrong shape changes nothing.
      {"Mar 7 2009 10:00:00", 77},
      {"Mar 7,", 77},
      {"", 77},
      {"Jan 1, -2147483648", 77},
  };
  for (const auto& c : cases) {
    TnTime time(77);
    time.setFromText(c.text);
    EXPECT_EQ(time.value(), c.value) << c.text;
  }
}

TEST(TnTime, DateTokens) {
  TnStringList tokens;
  tokenizeDateText("Jan 5, 2008 9:04:05", tokens);
  EXPECT_EQ(str(tokens.joinStrings("|")), "Jan|5|,|2008|9|:|04|:|05");
  tokens.clear();
  tokenizeDateText(" a,,b\r\n:c ", tokens);
  EXPECT_EQ(str(tokens.joinStrings("|")), "a|,|,|b|:|c");
}

TEST(TnTime, Durations) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "0 s"},
      {45, "45 s"},
      {119, "119 s"},
      {-5, "-5 s"},
      {120, "2.0 m"},
      {150, "2.5 m"},
      {7199, "119.9 m"},
      {7200, "2.0 h"},
      {9000, "2.5 h"},
      {INT32_MIN, "-2147483648 s"},
      {INT32_MAX, "596523.2 h"},
  };
  for (const auto& c : cases) EXPECT_EQ(str(TnTime(c.value).durationText()), c.text) << c.value;
}

TEST(TnTime, ValuesAndSystemSeconds) {
  EXPECT_EQ(TnTime().value(), 0);
  EXPECT_EQ(TnTime(TN_TIME_EPOCH, true).value(), 0);
  TnTime time;
  time.setUnixTime(TN_TIME_EPOCH + 60);
  EXPECT_EQ(time.value(), 60);
  EXPECT_EQ(time.unixTime(), TN_TIME_EPOCH + 60);
  EXPECT_EQ(TnTime(INT32_MAX).unixTime(), int64_t{INT32_MAX} + TN_TIME_EPOCH);
  // Seconds beyond the value's reach saturate, at any distance.
  EXPECT_EQ(TnTime(INT64_MAX, true).value(), INT32_MAX);
  EXPECT_EQ(TnTime(INT64_MIN, true).value(), INT32_MIN);
  EXPECT_EQ(TnTime(int64_t{1} << 40, false).value(), INT32_MAX);
  EXPECT_EQ(packed(TnTime(-2)), hex("00000001 0001 0001 fffffffe"));
}

// The clock state is process-wide: every test starts it anew, in a temporary folder of its own.
class TnSupervisorClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TMPDIR", folder_.path().c_str(), 1);
    resetSupervisorClock();
    cache_ = str(clockCacheFilePath());
  }
  void TearDown() override { resetSupervisorClock(); }

  // setNow, checked against the local clock read around it.
  void expectOffset(int32_t offset) {
    const int32_t before = TnTime().setLocalNow().value();
    const int32_t now = TnTime().setNow().value();
    const int32_t after = TnTime().setLocalNow().value();
    EXPECT_LE(before + offset, now);
    EXPECT_LE(now, after + offset);
  }

  void writeCache(const std::string& text, mode_t mode = 0600) {
    std::ofstream(cache_, std::ios::binary) << text;
    chmod(cache_.c_str(), mode);
  }

  TempFolder folder_;
  SavedEnvironment saved_{{"TMPDIR"}};
  std::string cache_;
};

// The cache file went into the temporary folder itself when TMPDIR was set, a folder others may
// share; it lives in the user's private folder there, whatever the temporary folder is.
TEST_F(TnSupervisorClockTest, CacheFileIsReadOnce) {
  const std::string privateFolder = folder_.at("tn-" + std::to_string(geteuid()));
  EXPECT_EQ(cache_, privateFolder + "/time_" + str(currentUserName()) + ".tmp");
  struct stat info {};
  ASSERT_EQ(lstat(privateFolder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  writeCache("30");
  EXPECT_EQ(supervisorClockOffset(), 0);
  expectOffset(30);
  EXPECT_EQ(supervisorClockOffset(), 30);
  writeCache("500");
  expectOffset(30);
  std::filesystem::remove(cache_);
  expectOffset(30);
}

TEST_F(TnSupervisorClockTest, UntrustedCacheFilesCountAsNone) {
  const struct {
    const char* text;
    mode_t mode;
  } cases[] = {
      {"30\n", 0600}, {" 30", 0600},        {"+30", 0600},         {"30s", 0600},  {"", 0600},
      {"-", 0600},    {"2147483648", 0600}, {"-2147483649", 0600}, {"0030", 0620}, {"30", 0602},
  };
  for (const auto& c : cases) {
    resetSupervisorClock();
    writeCache(c.text, c.mode);
    expectOffset(0);
  }
  for (const char* text : {"-2147483648", "2147483647", "-0", "00000000012"}) {
    resetSupervisorClock();
    writeCache(text);
    EXPECT_EQ(loadSupervisorClockOffset(), std::stoi(text)) << text;
  }
}

TEST_F(TnSupervisorClockTest, CacheFileMustBeAPlainFileOfTheUsers) {
  const std::string target = folder_.write("elsewhere", "30");
  chmod(target.c_str(), 0600);
  std::filesystem::create_symlink(target, cache_);
  expectOffset(0);

  resetSupervisorClock();
  std::filesystem::remove(cache_);
  ASSERT_EQ(mkfifo(cache_.c_str(), 0600), 0);
  // A pipe neither blocks the reading nor counts.
  expectOffset(0);

  resetSupervisorClock();
  std::filesystem::remove(cache_);
  std::filesystem::create_directory(cache_);
  expectOffset(0);
  std::filesystem::remove(cache_);

  if (geteuid() == 0) {
    resetSupervisorClock();
    writeCache("30");
    ASSERT_EQ(chown(cache_.c_str(), 65534, 65534), 0);
    expectOffset(0);
  }
}

TEST_F(TnSupervisorClockTest, WritingTheCacheFile) {
  ASSERT_TRUE(writeClockCacheFile(-45));
  struct stat info {};
  ASSERT_EQ(stat(cache_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(loadSupervisorClockOffset(), -45);
  // An existing file of the user's gets mode 0600 and loses its old text.
  writeCache("123456789", 0644);
  ASSERT_TRUE(writeClockCacheFile(7));
  ASSERT_EQ(stat(cache_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  resetSupervisorClock();
  EXPECT_EQ(loadSupervisorClockOffset(), 7);
  // A link in the file's place is not followed.
  std::filesystem::remove(cache_);
  const std::string target = folder_.write("elsewhere", "kept");
  std::filesystem::create_symlink(target, cache_);
  EXPECT_FALSE(writeClockCacheFile(9));
  EXPECT_EQ(readWhole(target), "kept");
}

// Two processes rewrote the cache at once, the second emptying the file while the first wrote:
// a load could find a mix of both ("12600" from "-3600" and "12") or an empty file, and kept
// offset 0 for the process's life. Every load now finds one of the two offsets whole.
TEST_F(TnSupervisorClockTest, TwoWritersAtOnceNeverLeaveAMix) {
  constexpr int kWrites = 400;
  ASSERT_TRUE(writeClockCacheFile(-3600));
  std::vector<pid_t> writers;
  for (const int32_t offset : {-3600, 12}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool written = true;
      for (int i = 0; i < kWrites; ++i) written = writeClockCacheFile(offset) && written;
      _exit(written ? 0 : 1);
    }
    writers.push_back(child);
  }
  std::set<int32_t> loaded;
  int loads = 0;
  for (size_t running = writers.size(); running > 0; ++loads) {
    resetSupervisorClock();
    loaded.insert(loadSupervisorClockOffset());
    for (pid_t& writer : writers) {
      int status = 0;
      if (writer <= 0 || waitpid(writer, &status, WNOHANG) != writer) continue;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      writer = 0;
      --running;
    }
  }
  EXPECT_GT(loads, 0);
  for (const int32_t offset : loaded) EXPECT_TRUE(offset == -3600 || offset == 12) << offset;
  // Nothing but the cache file is left in its folder.
  std::vector<std::string> entries;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(cache_).parent_path())) {
    entries.push_back(entry.path().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{cache_});
}

TEST_F(TnSupervisorClockTest, SettingAndDisabling) {
  writeCache("30");
  const TnTime supervisorNow(TnTime().setLocalNow().value() + 100);
  setSupervisorClockFrom(supervisorNow);
  // The supervisor's time replaces the file's offset, give or take the second that may pass.
  EXPECT_GE(supervisorClockOffset(), 99);
  EXPECT_LE(supervisorClockOffset(), 100);

  resetSupervisorClock();
  disableSupervisorClock();
  expectOffset(0);
  setSupervisorClockFrom(supervisorNow);
  setSupervisorClockOffset(50);
  EXPECT_EQ(supervisorClockOffset(), 0);
  EXPECT_TRUE(supervisorClockDisabled());

  resetSupervisorClock();
  setSupervisorClockOffset(-20);
  expectOffset(-20);
}

}  // namespace

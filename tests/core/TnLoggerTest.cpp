/*
 * Checks where the logger sends its pieces: standard output, a file chosen from path, mode and
 * day, or standard error when that file cannot be opened. It also covers how each streamed value
 * is formatted, the time and host prefix, the listing of weekly files, the category mask and the
 * lock that all loggers share. Output is taken with googletest's capture helpers, and log files
 * live in a temporary folder and are read back whole. openLog changes a process-wide logger for
 * good, so the tests that call it run in a child process.
 */
#include "core/TnLogger.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "core/TnStringList.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformNet.h"
#include "support/TnFifoWatchdog.h"
#include "support/TnTempFolder.h"

namespace {

// Reads the whole file as bytes, so a comparison also proves that nothing else was written; a file
// that cannot be opened reads as an empty string.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string printed(const std::function<void()>& write) {
  testing::internal::CaptureStdout();
  write();
  return testing::internal::GetCapturedStdout();
}

// Gives the day of the year counted from 0, as tm_yday does, or 0 when the local time cannot be
// read; the weekly file names divide it by 7.
int today() {
  std::tm now{};
  return platformLocalTimeNow(now) ? now.tm_yday : 0;
}

TEST(TnLogger, WithoutPathPiecesGoToStandardOutputUnchanged) {
  TnLogger log;
  const std::string out = printed([&log] {
    log.lock();
    log << "INFO: x"
        << "\n";
    log.unlock();
  });
  EXPECT_EQ(out, "INFO: x\n");
}

TEST(TnLogger, OperatorsFormatEachKind) {
  TnLogger log;
  const std::string out = printed([&log] {
    // The TnString holds five bytes with a NUL in the middle, yet only "ab" comes out. Floats
    // print with six significant digits (3.14159274f gives 3.14159, 1e6f gives 1e+06), and a null
    // C string prints nothing.
    log << TnString("ab\0cd", 5) << '|' << -5 << '|' << -70000000000L << '|' << 4000000000u << '|'
        << 3.14159274f << '|' << 1e6f << '|' << 0.5 << '|' << static_cast<const char*>(nullptr);
  });
  EXPECT_EQ(out, "ab|-5|-70000000000|4000000000|3.14159|1e+06|0.5|");
}

TEST(TnLogger, FileNameByPathModeAndDay) {
  struct Case {
    bool setPath;
    const char* path;
    int mode;
    int day;
    const char* expected;
  };
  // Mode 1 appends the week number, day / 7: day 6 gives p.0, day 7 gives p.1 and day 365 gives
  // p.52. Mode 0 keeps the path for any day. Any other mode, an empty path or no path gives an
  // empty name.
  const Case cases[] = {
      {true, "p", 1, 10, "p.1"}, {true, "p", 1, 0, "p.0"},    {true, "p", 1, 6, "p.0"},
      {true, "p", 1, 7, "p.1"},  {true, "p", 1, 365, "p.52"}, {true, "p", 0, 200, "p"},
      {true, "p", 2, 10, ""},    {true, "p", -1, 10, ""},     {true, "", 1, 10, ""},
      {true, "", 0, 10, ""},     {false, "", 0, 10, ""},      {false, "", 1, 10, ""},
  };
  for (const Case& c : cases) {
    TnLogger log;
    if (c.setPath) log.setPath(c.path);
    log.setMode(c.mode);
    EXPECT_STREQ(log.fileName(c.day).cStr(), c.expected)
        << c.path << " mode " << c.mode << " day " << c.day;
  }
}

TEST(TnLogger, FirstPathWinsAndModeFollowsLastCall) {
  TnLogger log;
  EXPECT_EQ(log.path(), nullptr);
  EXPECT_EQ(log.mode(), 0);
  log.setPath("first");
  log.setPath("second");
  log.setMode(1);
  EXPECT_STREQ(log.path()->cStr(), "first");
  EXPECT_EQ(log.mode(), 1);

  // An empty path still counts as the first path, so "later" is ignored and the pieces keep going
  // to standard output.
  TnLogger empty;
  empty.setPath("");
  empty.setPath("later");
  EXPECT_STREQ(empty.path()->cStr(), "");
  EXPECT_EQ(printed([&empty] { empty << "to stdout\n"; }), "to stdout\n");
}

// Mode 0 writes at the path itself and mode 1 only at the path with this week's number. Mode 3
// writes neither file and prints to standard output. Pieces are appended, so both lines stay in
// single.log.
TEST(TnLogger, AppendsEveryPieceToTheFileOfItsMode) {
  TempFolder folder;
  TnLogger single;
  single.setPath(folder.at("single.log").c_str());
  TnLogger weekly;
  weekly.setPath(folder.at("weekly.log").c_str());
  weekly.setMode(1);
  TnLogger other;
  other.setPath(folder.at("other.log").c_str());
  other.setMode(3);

  const std::string out = printed([&] {
    single << "one " << 1 << "\n";
    single << "two\n";
    weekly << "week" << '\n';
    other << "elsewhere\n";
  });

  EXPECT_EQ(contentsOf(folder.at("single.log")), "one 1\ntwo\n");
  EXPECT_EQ(contentsOf(folder.at("weekly.log." + std::to_string(today() / 7))), "week\n");
  EXPECT_FALSE(std::filesystem::exists(folder.at("weekly.log")));
  EXPECT_FALSE(std::filesystem::exists(folder.at("other.log")));
  EXPECT_EQ(out, "elsewhere\n");
}

// A log file that could not be opened lost every piece without a word, and one pointed at a FIFO
// held the open, under the log's lock, so that every thread that logs stalled. The pieces now go
// to standard error, after one line saying why.
TEST(TnLogger, FileThatCannotBeOpenedFallsBackToStandardError) {
  TempFolder folder;
  const std::string fifo = folder.at("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto notice = [](const std::string& path, const char* why) {
    return "ERROR: cannot open the log file " + path + " (" + why +
           "); the log goes to standard error.\n";
  };
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {folder.at("missing/log"), "No such file or directory"},
      {fifo, "No such device or address"},
  };
  for (const auto& c : cases) {
    TnLogger log;
    log.setPath(c.path.c_str());
    // Starts as "unset" so the later check for "" proves that printed ran and that nothing reached
    // standard output.
    std::string out = "unset";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(finishesWithoutWaiting(fifo, [&] {
      out = printed([&log] {
        log.lock();
        log << "lost " << 1 << "\n";
        log << "again\n";
        log.unlock();
      });
      return true;
    }));
    // One notice naming the path and the system's reason comes first, then every piece in order,
    // even across two writes under one lock.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), notice(c.path, c.why) + "lost 1\nagain\n");
    EXPECT_EQ(out, "");
    // After a failure the opened-file slot exists but is closed; a logger that never got a path
    // has no slot at all.
    ASSERT_TRUE(log.openFile().has_value());
    EXPECT_FALSE(log.openFile()->isOpen());
  }

  // Once the file opens again the pieces go there; a later failure is told again.
  TnLogger log;
  // The first piece fails because the folder is missing, "two" lands in the file once the folder
  // exists, and after the folder is removed "three" brings a second notice.
  const std::string later = folder.at("later/log");
  log.setPath(later.c_str());
  testing::internal::CaptureStderr();
  log << "one\n";
  std::filesystem::create_directory(folder.at("later"));
  log << "two\n";
  EXPECT_EQ(contentsOf(later), "two\n");
  std::filesystem::remove_all(folder.at("later"));
  log << "three\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            notice(later, "No such file or directory") + "one\n" +
                notice(later, "No such file or directory") + "three\n");
  TnLogger none;
  EXPECT_FALSE(none.openFile().has_value());
}

TEST(TnLogger, PrefixText) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* host;
    const char* expected;
  };
  // tm_mon counts from 0, so month 2 prints Mar. The hour has no padding while minutes and seconds
  // have two digits, and an empty host leaves two spaces before the colon.
  const Case cases[] = {
      {2008, 2, 5, 9, 7, 3, "node7", "[Mar 5, 2008 9:07:03] node7 : "},
      {1999, 11, 31, 23, 5, 9, "h", "[Dec 31, 1999 23:05:09] h : "},
      {2024, 0, 1, 0, 0, 0, "", "[Jan 1, 2024 0:00:00]  : "},
  };
  for (const Case& c : cases) {
    std::tm time{};
    time.tm_year = c.year - 1900;
    time.tm_mon = c.month;
    time.tm_mday = c.day;
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    time.tm_sec = c.second;
    EXPECT_STREQ(formatLogPrefix(time, c.host).cStr(), c.expected);
  }
}

TEST(TnLogger, WritesThePrefixOfNowWithTheHostName) {
  char host[1024];
  platformHostName(host, sizeof host);
  TnLogger log;
  const std::string out = printed([&log] { log.writePrefix() << "text\n"; });
  // The current time cannot be known in advance, so only the shape is matched: month name, day,
  // four-digit year, time, then the host name as the platform reports it.
  const std::regex shape(
      R"(\[(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{1,2}, \d{4} \d{1,2}:\d\d:\d\d\] )" +
      std::string(host) + " : text\n");
  EXPECT_TRUE(std::regex_match(out, shape)) << out;
}

TEST(TnLogger, ListsExistingWeeklyFilesInOrder) {
  TempFolder folder;
  const std::string base = folder.at("log");
  // Only week suffixes from 0 to 52, the range mode 1 can produce, are listed; the bare path, .53
  // and .x are left out.
  for (const char* suffix : {"", ".52", ".0", ".5", ".53", ".x"}) {
    std::ofstream(base + suffix) << "x";
  }
  TnStringList found;
  listLogFiles(base.c_str(), found);
  ASSERT_EQ(found.count(), 3);
  EXPECT_EQ(found.joinStrings(",").cStr(), base + ".0," + base + ".5," + base + ".52");
}

TEST(TnLogger, MaskStartsWithEveryCategoryButDebug) {
  // The default is every bit except 0x1000. The mask belongs to the whole process, so it is saved
  // and restored for the tests that follow.
  EXPECT_EQ(logMask(), ~0x1000);
  EXPECT_NE(logMask() & 0x100000, 0);  // info
  EXPECT_NE(logMask() & 0x2000, 0);    // error
  EXPECT_NE(logMask() & 0x4000, 0);    // warning
  EXPECT_NE(logMask() & 0x400000, 0);  // file
  const int saved = logMask();
  setLogMask(0x1);
  EXPECT_EQ(logMask(), 0x1);
  setLogMask(saved);
}

// openLog sets the process-wide logger for good, so each case runs in a child process.
TEST(TnLoggerDeathTest, OpenLogKeepsTheFirstPathAndTakesTheLastMode) {
  TempFolder folder;
  const std::string first = folder.at("first.log");
  const std::string second = folder.at("second.log");
  // In the child the second openLog keeps first.log but switches to mode 0, so the line lands in
  // first.log with no week number. The exit code carries the result back to the parent.
  EXPECT_EXIT(
      {
        openLog(first.c_str(), 1);
        openLog(second.c_str(), 0);
        logger().lock();
        logger() << "line\n";
        logger().unlock();
        std::exit(contentsOf(first) == "line\n" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(TnLoggerDeathTest, FirstEmptyPathKeepsOutputOnStandardOutput) {
  // The child exits 0 only if the kept path is the empty one given first.
  EXPECT_EXIT(
      {
        openLog("", 0);
        openLog("/nonexistent/never.log", 0);
        logger() << "still here\n";
        std::fflush(stdout);
        std::exit(logger().path() != nullptr && logger().path()->length() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// One thread takes the lock through two loggers without blocking, so the lock is recursive and
// shared. tryLock from another thread gives 1 while it is held and 0 once both holds are released.
TEST(TnLogger, GlobalLockIsRecursiveAndSharedByLoggers) {
  TnLogger log;
  log.lock();
  logger().lock();
  std::atomic<int> otherThread{-1};
  std::thread([&otherThread] { otherThread = logMutex().tryLock(); }).join();
  EXPECT_EQ(otherThread, 1);
  logger().unlock();
  log.unlock();
  std::thread([&otherThread] {
    otherThread = logMutex().tryLock();
    if (otherThread == 0) logMutex().unlock();
  }).join();
  EXPECT_EQ(otherThread, 0);
}

TEST(TnMutex, IdentityAndEmptyForms) {
  TnMutex mutex;
  TnString name;
  // tryLock from the holder succeeds, so the lock is held twice and needs two unlocks. The binary
  // form is only the version word.
  EXPECT_EQ(mutex.typeCode(), 124);
  EXPECT_STREQ(mutex.typeName(name).cStr(), "mutex");
  const TnBytes mutexBytes = mutex.toBinary();
  EXPECT_EQ(mutexBytes.length(), 4);  // the version word alone
  const TnBytes mutexText = mutex.toText();
  EXPECT_STREQ(mutexText.data(), "<version>1</version>\n<object type = 'mutex'>\n</object>");
  EXPECT_EQ(mutex.lock(), 0);
  EXPECT_EQ(mutex.tryLock(), 0);  // the holder may take it again
  EXPECT_EQ(mutex.unlock(), 0);
  EXPECT_EQ(mutex.unlock(), 0);
}

}  // namespace

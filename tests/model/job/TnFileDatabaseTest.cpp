// The file database's folder and file names, its folder makers, the work map and the small texts,
// on real folders.
#include "model/job/TnFileDatabase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "model/job/TnCommand.h"
#include "model/job/TnHistory.h"
#include "model/job/TnLog.h"
#include "support/TnFifoWatchdog.h"
#include "support/TnFormTesting.h"
#include "support/TnTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns what run printed to standard output, so warnings can be checked.
std::string printed(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

// Job and pgrp folders are grouped by thousands: 12345 goes under 12000, and negative ids truncate
// toward zero, so -1 lands under 0 and -1999 under -1000.
TEST(TnFileDatabase, FolderAndFileNames) {
  const TnString root("/db");
  struct Case {
    TnString path;
    const char* expected;
  } cases[] = {
      {jobFolderRoot(root), "/db/job"},
      {jobBucketFolder(root, 12345), "/db/job/12000"},
      {jobFolder(root, 12345), "/db/job/12000/12345"},
      {jobFolder(root, 0), "/db/job/0/0"},
      {jobFolder(root, 999), "/db/job/0/999"},
      {jobFolder(root, 1000), "/db/job/1000/1000"},
      {jobFolder(root, 1999), "/db/job/1000/1999"},
      {jobFolder(root, -1), "/db/job/0/-1"},
      {jobFolder(root, -1999), "/db/job/-1000/-1999"},
      {pgrpFolderRoot(root), "/db/pgrp"},
      {pgrpBucketFolder(root, 2500), "/db/pgrp/2000"},
      {pgrpFolder(root, 2500), "/db/pgrp/2000/2500"},
      {hostFolderRoot(root), "/db/host"},
      {hostFolder(root, "node07"), "/db/host/node07"},
      {userFolderRoot(root), "/db/user"},
      {userFolder(root, "alice"), "/db/user/alice"},
      {databaseFilePath(root, 12345, 3, TN_DB_FILE_OUT), "/db/job/12000/12345/12345_3.out"},
      {databaseFilePath(root, 7, 0, TN_DB_FILE_OUT), "/db/job/0/7/7_0.out"},
      {databaseFilePath(root, 7, 2, TN_DB_FILE_ERR), "/db/job/0/7/7_2.err"},
      {databaseFilePath(root, 7, 2, TN_DB_FILE_STS), "/db/job/0/7/7_2.sts"},
      {databaseFilePath(root, 7, -1, TN_DB_FILE_OUT), "/db/job/0/7/7_-1.out"},
      // Kinds with bit value 8 name one file per job, whatever the subjob.
      {databaseFilePath(root, 7, 5, TN_DB_FILE_MAP), "/db/job/0/7/7.map"},
      {databaseFilePath(root, 7, 5, TN_DB_FILE_HST), "/db/job/0/7/7.hst"},
      {databaseFilePath(root, 7, 5, TN_DB_FILE_MAIL), "/db/job/0/7/7.mail"},
      {databaseFilePath(root, 7, 5, 12), "/db/job/0/7/7."},
      {databaseFilePath(root, 7, 5, 4), "/db/job/0/7/7_5."},
      {jobFilePath(root, 7, TN_DB_FILE_OUT), "/db/job/0/7/7_0.out"},
      {jobFilePath(root, 7, TN_DB_FILE_CB), "/db/job/0/7/7.cb"},
      {databaseFilePathExt(root, 7, 1, "log"), "/db/job/0/7/7_1.log"},
      {hostHistoryPath(root, "node07", TN_DB_FILE_HOST_HST), "/db/host/node07/node07.hst"},
      {hostHistoryPath(root, "node07", TN_DB_FILE_USER_HST), "/db/host/node07/node07."},
      {userHistoryPath(root, "alice", TN_DB_FILE_USER_HST), "/db/user/alice/alice.hst"},
      {userHistoryPath(root, "alice", TN_DB_FILE_HOST_HST), "/db/user/alice/alice."},
      // The root is used as given.
      {jobFolder("/db/", 7), "/db//job/0/7"},
  };
  // Every path is compared as a plain string, so a doubled slash counts as a difference.
  for (const Case& c : cases) EXPECT_EQ(str(c.path), c.expected);
}

// Maps kind numbers 0 to 16 to file extensions; kinds without an extension give an empty text.
TEST(TnFileDatabase, ExtensionsAndBuckets) {
  const char* extensions[] = {"",    "out", "err", "sts", "",    "",     "",    "", "hst",
                              "tja", "acc", "cb",  "",    "xja", "mail", "map", ""};
  for (int kind = 0; kind <= 16; ++kind) {
    EXPECT_EQ(str(databaseFileExtension(kind)), extensions[kind]) << kind;
  }
  EXPECT_EQ(str(databaseFileExtension(TN_DB_FILE_HOST_HST)), "");
  // 12345 in buckets of 1000 gives 12000; a bucket size of 0 gives 0, and INT32_MIN with size -1
  // gives INT32_MIN.
  EXPECT_EQ(databaseBucket(12345, 1000), 12000);
  EXPECT_EQ(databaseBucket(-1, 1000), 0);
  EXPECT_EQ(databaseBucket(12345, 0), 0);
  EXPECT_EQ(databaseBucket(INT32_MIN, -1), INT32_MIN);
}

// Names that would reach outside the database, or name no folder, are refused everywhere.
TEST(TnFileDatabase, RefusesHostAndUserNamesThatLeaveTheirFolder) {
  TempFolder folder;
  const TnString root(folder.path().c_str());
  // Refused: empty, "..", names holding ".." as a part, either slash, the root alone and an
  // embedded NUL.
  const TnString refused[] = {"",    "..",   "a/../b", "../etc",
                              "a/b", "a\\b", "/",      tn(std::string("a\0b", 3))};
  for (const TnString& name : refused) {
    // A refused host name prints a warning and gives an empty folder; user and history paths also
    // come back empty, and the makers must create nothing, which the empty folder check below
    // proves.
    std::string warning = printed([&] { EXPECT_EQ(str(hostFolder(root, name)), ""); });
    EXPECT_NE(warning.find("WARNING: refused host name"), std::string::npos) << str(name);
    EXPECT_EQ(str(userFolder(root, name)), "");
    EXPECT_EQ(str(hostHistoryPath(root, name, TN_DB_FILE_HOST_HST)), "");
    EXPECT_EQ(str(userHistoryPath(root, name, TN_DB_FILE_USER_HST)), "");
    makeHostFolders(root, name);
    makeUserFolders(root, name);
  }
  EXPECT_TRUE(fs::is_empty(folder.path()));
  // The user-name warning quotes the refused name.
  EXPECT_NE(printed([&] { makeUserFolders(root, "../x"); }).find("refused user name \"../x\""),
            std::string::npos);
  // A name that only looks like one is a name.
  EXPECT_EQ(str(hostFolder(root, ".hidden")), folder.path() + "/host/.hidden");
}

TEST(TnFileDatabase, MakersCreateEachFolderOnce) {
  TempFolder folder;
  const TnString root(folder.path().c_str());
  EXPECT_FALSE(jobFolderExists(root, 12345));
  // Called twice: the second call must find the folders in place and do no harm.
  makeJobFolders(root, 12345);
  makeJobFolders(root, 12345);
  EXPECT_TRUE(fs::is_directory(folder.at("job/12000/12345")));
  EXPECT_TRUE(jobFolderExists(root, 12345));
  makePgrpFolders(root, -3);
  EXPECT_TRUE(fs::is_directory(folder.at("pgrp/0/-3")));
  makeHostFolders(root, "node07");
  makeUserFolders(root, "alice");
  EXPECT_TRUE(fs::is_directory(folder.at("host/node07")));
  EXPECT_TRUE(fs::is_directory(folder.at("user/alice")));
  // A file where the job's folder would be is not a job folder.
  fs::create_directories(folder.at("job/0"));
  folder.write("job/0/5", "x");
  EXPECT_FALSE(jobFolderExists(root, 5));

  TnCommand command;
  // True when any id in the command has a job folder: 5 is a file and 12345 is a real folder, so
  // removing 12345 makes it false again.
  EXPECT_FALSE(anyJobFolderExists(root, command));
  command.jobIdList().append(new TnJobId(5));
  command.jobIdList().append(new TnJobId(12345, 2));
  EXPECT_TRUE(anyJobFolderExists(root, command));
  delete command.jobIdList().takeAt(1);
  EXPECT_FALSE(anyJobFolderExists(root, command));
}

TEST(TnFileDatabase, JobFolderTestRefusesOverlongPaths) {
  // A 300-character root pushes the job path past the length limit, so the check gives false and
  // prints a warning.
  const TnString root(std::string(300, 'r').c_str());
  std::string warning;
  warning = printed([&] { EXPECT_FALSE(jobFolderExists(root, 1)); });
  EXPECT_NE(warning.find(" exceeds MAX_PATH."), std::string::npos);
}

class TnMapFile : public testing::Test {
 protected:
  // Makes job 7's folders; each test writes its map at job/0/7/7.map.
  TnMapFile() : root_(folder_.path().c_str()) { makeJobFolders(root_, 7); }

  void writeMap(const std::string& text) { folder_.write("job/0/7/7.map", text); }

  TempFolder folder_;
  TnString root_;
};

TEST_F(TnMapFile, LookupTakesTheFirstLineNamingTheWork) {
  // Lines hold job, sub id, a number and the work name, separated by tabs; the first line naming a
  // work wins, a line of three fields never matches, empty fields still count, a carriage return
  // is dropped from the name even mid-word, and a last line without a newline is still read.
  writeMap(
      "7\t0\t1\tframe_1\r\n"
      "7\t2\t5\tframe_2\r\n"
      "7\t9\t5\r\n"  // three fields never match
      "7\t3\tframe_3\n"
      "\t4\t\tframe_4\n"  // empty fields are fields
      "7\t5\t1\tfra\rme_5\n"
      "7\t6\t1\tframe_2\n"
      "7\t8\t1\tlast");
  struct Case {
    const char* work;
    int32_t subId;
  } cases[] = {{"frame_1", 0},  {"frame_2", 2},    {"frame_3", -1}, {"frame_4", 4}, {"frame_5", 5},
               {"frame_6", -1}, {"fra\rme_5", -1}, {"last", 8},     {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(mapFileLookup(root_, 7, c.work), c.subId) << c.work;
  // Job 8 has no map, so the lookup gives -1.
  EXPECT_EQ(mapFileLookup(root_, 8, "frame_1"), -1);
}

TEST_F(TnMapFile, AppendWritesLinesThatLookupFinds) {
  // Each append writes one tab-separated line; sub id -1 is stored as written, so its lookup gives
  // -1 just as a missing name would.
  mapFileAppend(root_, 7, 3, 12, "shot_a");
  mapFileAppend(root_, 7, -1, 0, "shot b");
  std::ifstream in(folder_.at("job/0/7/7.map"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "7\t3\t12\tshot_a\n7\t-1\t0\tshot b\n");
  EXPECT_EQ(mapFileLookup(root_, 7, "shot_a"), 3);
  EXPECT_EQ(mapFileLookup(root_, 7, "shot b"), -1);

  // A work name with a line break would forge a line of its own.
  const std::string warning =
      printed([&] { mapFileAppend(root_, 7, 1, 1, "x\n7\t99\t0\tshot_z"); });
  // Both names are refused and nothing is appended, as the unchanged file size shows.
  EXPECT_NE(warning.find("WARNING: refused work name"), std::string::npos);
  mapFileAppend(root_, 7, 1, 1, "y\r");
  EXPECT_EQ(mapFileLookup(root_, 7, "shot_z"), -1);
  EXPECT_EQ(fs::file_size(folder_.at("job/0/7/7.map")), text.size());

  // No folder is made for the map.
  mapFileAppend(root_, 8, 0, 0, "a");
  EXPECT_FALSE(fs::exists(folder_.at("job/0/8")));
}

// The database is shared by the farm's users: a link one of them plants in it made another's
// job append its work map, make its folders and read its logs wherever the link pointed. Below
// the root nothing is followed through a link now, and nothing outside is read or written.
TEST(TnFileDatabase, LinksPlantedInTheTreeLeadNowhere) {
  TempFolder folder;
  const TnString root(folder.at("db").c_str());
  const std::string outside = folder.at("outside");
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(folder.at("db"));
  const std::string map = folder.write("outside/9.map", "9\t3\t1\tframe_1\n");
  const std::string log = folder.write("outside/9_3.out", "secret\n");
  const std::string history = folder.write("outside/9.hst", "[x]\t1\tjob\t9\t-1\tc (d)\n");
  // A link at a job's folder, at a bucket folder and at a work map.
  makeJobFolders(root, 7);
  fs::create_directory_symlink(outside, folder.at("db/job/0/9"));
  fs::create_directory_symlink(outside, folder.at("db/job/1000"));
  fs::create_symlink(map, folder.at("db/job/0/7/7.map"));

  // Through the links, lookups find nothing and appends write nothing, for the linked map of job 7
  // and the linked folder of job 9 alike.
  for (const int32_t job : {7, 9}) {
    EXPECT_EQ(mapFileLookup(root, job, "frame_1"), -1) << job;
    mapFileAppend(root, job, 4, 2, "frame_2");
  }
  // Job 9's log reads empty by sub id and by work name, and its history gives no entries.
  EXPECT_EQ(str(TnLog(root, 9, 3, TN_DB_FILE_OUT, 0, 0).data()), "");
  EXPECT_EQ(str(TnLog(root, 9, "frame_1", TN_DB_FILE_OUT, 0, 0).data()), "");
  TnHistoryList entries;
  readJobHistory(root, 9, entries);
  EXPECT_EQ(entries.count(), 0);
  // Job 1234 sits under bucket 1000, which is a link, while pgrp 9 gets real folders.
  makeJobFolders(root, 1234);
  makePgrpFolders(root, 9);

  // The outside files keep their contents, and the outside folder still holds three entries.
  EXPECT_EQ(contentsOf(map), "9\t3\t1\tframe_1\n");
  EXPECT_EQ(contentsOf(log), "secret\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 3);
  // Through the real folders all of it works.
  EXPECT_TRUE(fs::is_directory(folder.at("db/pgrp/0/9")));
  // With the link gone, append makes a real map and lookup finds frame_2 under sub id 4.
  fs::remove(folder.at("db/job/0/7/7.map"));
  mapFileAppend(root, 7, 4, 2, "frame_2");
  EXPECT_EQ(mapFileLookup(root, 7, "frame_2"), 4);
}

TEST_F(TnMapFile, AFifoInTheMapsPlaceHoldsNeitherReadingNorWriting) {
  const std::string fifo = folder_.at("job/0/7/7.map");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a fifo for reading or writing can block; both calls must return, and the lookup must
  // find nothing.
  EXPECT_TRUE(finishesWithoutWaiting(fifo, [this] {
    mapFileAppend(root_, 7, 1, 1, "frame_1");
    return mapFileLookup(root_, 7, "frame_1") == -1;
  }));
}

TEST(TnFileDatabase, RetryHeaderAndTemporaryNames) {
  const std::string header = str(retryMailHeader());
  // The header must start and end with these fixed texts, and the part between them must contain
  // ", 20".
  const std::string start = "\n=================  tarn! - retry/requeue on ";
  const std::string end = "  ===================\n\n";
  ASSERT_GT(header.size(), start.size() + end.size());
  EXPECT_EQ(header.substr(0, start.size()), start);
  EXPECT_EQ(header.substr(header.size() - end.size()), end);
  EXPECT_NE(header.find(", 20"), std::string::npos);

  // The counter is the process's own, so only its steps are certain.
  const std::string first = str(nextDatabaseTempName());
  const std::string second = str(nextDatabaseTempName());
  ASSERT_EQ(first.substr(0, 5), "tarnu");
  // A name is "tarnu", a decimal counter and ".tmp"; two calls in a row differ by one.
  const int n = std::stoi(first.substr(5));
  EXPECT_EQ(first, "tarnu" + std::to_string(n) + ".tmp");
  EXPECT_EQ(second, "tarnu" + std::to_string(n + 1) + ".tmp");
}

}  // namespace

#include "api/TnPackFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/job/TnJob.h"
#include "support/TnFileModes.h"
#include "support/TnFormTesting.h"
#include "support/TnFreedBytesWatch.h"
#include "support/TnLiveBytesScan.h"
#include "support/TnTempFolder.h"

namespace {

TnJob jobNamed(const char* name) {
  TnJob job;
  job.setName(TnString(name));
  return job;
}

TEST(PackFile, BothFormsWrittenAndReadBack) {
  TempFolder folder;
  const TnJob job = jobNamed("shot 12 \"final\"");
  for (const int format : {1, 2, 7}) {
    const TnString path = tn(folder.at("job" + std::to_string(format)));
    const int32_t written = savePackFile(path, job, format);
    ASSERT_GT(written, 0);
    for (const int reading : {format == TN_PACK_FILE_TEXT ? 2 : 9, 0}) {
      TnJob read;
      EXPECT_GT(loadPackFile(path, read, reading), 0) << format << " " << reading;
      EXPECT_EQ(str(read.name()), "shot 12 \"final\"");
    }
  }
  TnJob unread;
  EXPECT_EQ(loadPackFile(tn(folder.at("missing")), unread, TN_PACK_FILE_AUTOMATIC), 0);
  EXPECT_EQ(savePackFile(tn(folder.at("no/folder")), job, TN_PACK_FILE_TEXT), 0);
}

// A job's password is written in the clear in both forms, and the files were readable by
// everyone under the usual umask. They are the owner's alone now, an existing file included.
TEST(PackFile, FilesAreWrittenForTheirOwnerAlone) {
  const ScopedUmask mask(022);
  TempFolder folder;
  TnJob job = jobNamed("with password");
  job.setPassword(tn("secret"));
  for (const int format : {TN_PACK_FILE_BINARY, TN_PACK_FILE_TEXT}) {
    const std::string path = folder.at("job" + std::to_string(format));
    ASSERT_GT(savePackFile(tn(path), job, format), 0);
    EXPECT_EQ(permissionsOf(path), 0600u) << format;
    chmod(path.c_str(), 0644);
    ASSERT_GT(savePackFile(tn(path), job, format), 0);
    EXPECT_EQ(permissionsOf(path), 0600u) << format;
  }
}

TEST(PackFile, AutomaticReadingTakesTheFirstJobOfATextJobList) {
  TempFolder folder;
  TnJobList jobs;
  jobs.append(new TnJob(jobNamed("first")));
  jobs.append(new TnJob(jobNamed("second")));
  const TnString path = tn(folder.at("jobs.txt"));
  ASSERT_GT(savePackFile(path, jobs, TN_PACK_FILE_TEXT), 0);
  TnJob job;
  EXPECT_GT(loadPackFile(path, job, TN_PACK_FILE_AUTOMATIC), 0);
  EXPECT_EQ(str(job.name()), "first");

  // Binary is read as binary: a binary job list never becomes a job.
  const TnString binary = tn(folder.at("jobs.bin"));
  ASSERT_GT(savePackFile(binary, jobs, TN_PACK_FILE_BINARY), 0);
  TnJobList list;
  EXPECT_GT(loadPackFile(binary, list, TN_PACK_FILE_AUTOMATIC), 0);
  EXPECT_EQ(list.count(), 2);
  TnJob notFromBinaryList;
  static_cast<void>(loadPackFile(binary, notFromBinaryList, TN_PACK_FILE_AUTOMATIC));
  EXPECT_NE(str(notFromBinaryList.name()), "first");
}

// A job's password is read from either form and nothing else keeps it: not the file's bytes, the
// wrapped text, the parser's buffers nor the text tree's stores, freed or still held.
TEST(PackFile, ReadingAJobWithAPasswordLeavesNoCopyBehind) {
  if (!FreedBytesWatch::available() || !LiveBytesScan::available()) {
    GTEST_SKIP() << "needs the address sanitizer's allocator hooks";
  }
  constexpr char kSecret[] = "pack-file-secret-5518";
  TempFolder folder;
  TnJob job = jobNamed("shot");
  job.setPassword(kSecret, static_cast<int32_t>(sizeof kSecret - 1));
  const struct {
    int written;
    int read;
  } cases[] = {{TN_PACK_FILE_BINARY, TN_PACK_FILE_BINARY},
               {TN_PACK_FILE_TEXT, TN_PACK_FILE_TEXT},
               {TN_PACK_FILE_TEXT, TN_PACK_FILE_AUTOMATIC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.written) + " read as " + std::to_string(c.read));
    const TnString path = tn(folder.at("job" + std::to_string(c.written)));
    ASSERT_GT(savePackFile(path, job, c.written), 0);
    {
      FreedBytesWatch watch(kSecret);
      {
        TnJob read;
        ASSERT_GT(loadPackFile(path, read, c.read), 0);
        EXPECT_STREQ(read.password().cStr(), kSecret);
      }
      EXPECT_FALSE(watch.sawNeedle());
    }
    EXPECT_EQ(LiveBytesScan::blocksHolding(kSecret), 0);
  }
}

}  // namespace

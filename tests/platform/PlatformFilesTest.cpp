#include "platform/PlatformFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

class PlatformFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tnplatform-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string at(const std::string& name) const { return root_ + "/" + name; }
  static void put(const std::string& file) { std::ofstream(file) << "keep"; }

  std::string root_;
};

TEST_F(PlatformFilesTest, FileReadsWritesAndSeeks) {
  {
    PlatformFile out(at("f").c_str(), PlatformFile::Mode::kWrite);
    ASSERT_TRUE(out.isOpen());
    EXPECT_TRUE(out.writeAll("0123456789", 10));
    PlatformFile moved(std::move(out));
    EXPECT_FALSE(out.isOpen());  // NOLINT: the moved-from file is checked on purpose
    EXPECT_TRUE(moved.writeAll("ab", 2));
  }
  PlatformFile in(at("f").c_str(), PlatformFile::Mode::kRead);
  PlatformFileStatus status;
  ASSERT_TRUE(in.status(status));
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(status.size, 12);
  char bytes[8] = {};
  EXPECT_TRUE(in.seek(8));
  EXPECT_EQ(in.read(bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes, 4), "89ab");
  EXPECT_EQ(in.read(bytes, sizeof bytes), 0);
  EXPECT_FALSE(in.seek(-1));
  EXPECT_FALSE(in.writeAll("x", 1));

  PlatformFile missing(at("missing").c_str(), PlatformFile::Mode::kRead);
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.read(bytes, 1), -1);
  EXPECT_FALSE(PlatformFile(nullptr, PlatformFile::Mode::kWrite).isOpen());
}

TEST_F(PlatformFilesTest, RemoverTakesOnlyPlainNamesInsideItsFolder) {
  fs::create_directories(at("tree/sub"));
  fs::create_directories(at("outside"));
  put(at("outside/keep"));
  put(at("tree/sub/file"));
  PlatformFolderRemover tree(at("tree").c_str());
  ASSERT_TRUE(tree.isOpen());
  for (const char* name : {"../outside/keep", "../outside", "sub/file", ".", "..", ""}) {
    tree.removeEntry(name);
  }
  EXPECT_TRUE(fs::exists(at("outside/keep")));
  EXPECT_TRUE(fs::exists(at("tree/sub/file")));
  tree.removeEntry("sub");
  EXPECT_FALSE(fs::exists(at("tree/sub")));

  fs::create_directory_symlink(at("outside"), at("link"));
  EXPECT_FALSE(PlatformFolderRemover(at("link").c_str()).isOpen());
  EXPECT_FALSE(PlatformFolderRemover(at("missing").c_str()).isOpen());
}

TEST_F(PlatformFilesTest, RemoverStopsAtItsDepthBound) {
  std::string deep = at("tree");
  for (int level = 0; level < 300; ++level) deep += "/d";
  fs::create_directories(deep);
  put(deep + "/bottom");
  PlatformFolderRemover(at("tree").c_str()).removeEntry("d");
  // The levels within the bound hold what is left below it, so they stay too.
  EXPECT_TRUE(fs::exists(deep + "/bottom"));
  fs::remove_all(at("tree"));

  std::string shallow = at("tree");
  for (int level = 0; level < 200; ++level) shallow += "/d";
  fs::create_directories(shallow);
  PlatformFolderRemover(at("tree").c_str()).removeEntry("d");
  EXPECT_FALSE(fs::exists(at("tree/d")));
}

TEST_F(PlatformFilesTest, OwnerUsableLeavesLinksAlone) {
  fs::create_directory(at("folder"));
  chmod(at("folder").c_str(), 0055);
  fs::create_directory_symlink(at("folder"), at("link"));
  EXPECT_FALSE(platformMakeFolderOwnerUsable(at("link").c_str()));
  struct stat raw {};
  ASSERT_EQ(stat(at("folder").c_str(), &raw), 0);
  EXPECT_EQ(raw.st_mode & 0777, 0055u);
  EXPECT_TRUE(platformMakeFolderOwnerUsable(at("folder").c_str()));
  ASSERT_EQ(stat(at("folder").c_str(), &raw), 0);
  EXPECT_EQ(raw.st_mode & 0777, 0755u);
}

TEST_F(PlatformFilesTest, ListingAndStatusOfMissingPaths) {
  int visited = 0;
  EXPECT_FALSE(platformListFolder(at("missing").c_str(), [&visited](const char*) { ++visited; }));
  EXPECT_FALSE(platformListFolder(nullptr, [&visited](const char*) { ++visited; }));
  EXPECT_EQ(visited, 0);
  PlatformFileStatus status;
  EXPECT_FALSE(platformStatus(at("missing").c_str(), status));
  EXPECT_FALSE(platformLinkStatus(nullptr, status));
}

}  // namespace

#include "platform/PlatformFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "support/TnChildProcess.h"
#include "support/TnFifoWatchdog.h"
#include "support/TnFileModes.h"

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
  static std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static std::string contentsOf(const std::string& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
  }

  std::string root_;
};

TEST_F(PlatformFilesTest, FileReadsWritesAndSeeks) {
  {
    PlatformFile out(at("f").c_str(), PlatformFile::Mode::kAppend);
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
  EXPECT_FALSE(PlatformFile(nullptr, PlatformFile::Mode::kAppend).isOpen());
}

constexpr PlatformReplaceKind kReplaceKinds[] = {
    PlatformReplaceKind::kShared, PlatformReplaceKind::kSecret, PlatformReplaceKind::kPrivate};

// A FIFO held the writer's open for good, and a link in the file's place sent the bytes wherever
// it pointed. Appending and replacing now refuse at once whatever is not a regular file, and a
// refused replacement leaves nothing behind in the folder.
TEST_F(PlatformFilesTest, WritersTakeOnlyARegularFileInTheFilesPlace) {
  const std::string fifo = at("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  put(at("target"));
  fs::create_symlink(at("target"), at("link"));
  fs::create_directory(at("folder"));
  const struct {
    std::string path;
    bool fifoReader;
    const char* failure;
  } places[] = {
      {fifo, false, "No such device or address"}, {fifo, true, "not a regular file"},
      {"/dev/null", false, "not a regular file"}, {at("link"), false, "a symbolic link"},
      {at("folder"), false, "Is a directory"},
  };
  for (const auto& place : places) {
    const int reader = place.fifoReader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    std::string failure;
    EXPECT_TRUE(finishesWithoutWaiting(fifo, [&] {
      const PlatformFile file(place.path.c_str(), PlatformFile::Mode::kAppend);
      failure = file.failure();
      for (const PlatformReplaceKind kind : kReplaceKinds) {
        if (platformReplaceFile(place.path.c_str(), "w", 1, kind)) return false;
      }
      return !file.isOpen();
    })) << place.path;
    EXPECT_EQ(failure, place.failure) << place.path;
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(read(reader, &byte, 1), 0);
      close(reader);
    }
  }
  EXPECT_EQ(contentsOf(at("target")), "keep");
  EXPECT_TRUE(fs::is_symlink(at("link")));
  EXPECT_EQ(entriesOf(root_), (std::set<std::string>{"fifo", "folder", "link", "target"}));
  EXPECT_STREQ(PlatformFile(at("target").c_str(), PlatformFile::Mode::kAppend).failure(), "");
  for (const char* path : std::initializer_list<const char*>{"", "/", ".", "..", "x/", nullptr}) {
    EXPECT_FALSE(platformReplaceFile(path, "w", 1, PlatformReplaceKind::kShared));
  }
}

// The modes a replacement leaves: a secret or private file is its owner's alone whatever the
// umask, a shared file keeps the mode of the file it replaces (or takes what the umask leaves).
TEST_F(PlatformFilesTest, ReplacementsTakeTheirModeFromTheStart) {
  const ScopedUmask mask(022);
  const struct {
    const char* name;
    unsigned oldMode;  // 0: no file before
    PlatformReplaceKind kind;
    unsigned mode;
  } cases[] = {
      {"secret-new", 0, PlatformReplaceKind::kSecret, 0600},
      {"secret-old", 0664, PlatformReplaceKind::kSecret, 0600},
      {"private-new", 0, PlatformReplaceKind::kPrivate, 0600},
      {"private-old", 0644, PlatformReplaceKind::kPrivate, 0600},
      {"shared-new", 0, PlatformReplaceKind::kShared, 0644},
      {"shared-old", 0664, PlatformReplaceKind::kShared, 0664},
      {"shared-private", 0600, PlatformReplaceKind::kShared, 0600},
  };
  for (const auto& c : cases) {
    if (c.oldMode != 0) {
      put(at(c.name));
      chmod(at(c.name).c_str(), c.oldMode);
    }
    ASSERT_TRUE(platformReplaceFile(at(c.name).c_str(), "new", 3, c.kind)) << c.name;
    EXPECT_EQ(contentsOf(at(c.name)), "new") << c.name;
    EXPECT_EQ(permissionsOf(at(c.name)), c.mode) << c.name;
  }
  // A private file must not be one that others could have written.
  put(at("writable"));
  chmod(at("writable").c_str(), 0620);
  EXPECT_FALSE(
      platformReplaceFile(at("writable").c_str(), "new", 3, PlatformReplaceKind::kPrivate));
  EXPECT_EQ(contentsOf(at("writable")), "keep");
  // The umask narrows no mode a shared file already had.
  {
    const ScopedUmask narrow(077);
    EXPECT_TRUE(
        platformReplaceFile(at("shared-old").c_str(), "x", 1, PlatformReplaceKind::kShared));
  }
  EXPECT_EQ(permissionsOf(at("shared-old")), 0664u);
  if (geteuid() != 0) return;
  // Another user's file is not taken over by a secret; a shared one keeps its owner.
  for (const PlatformReplaceKind kind :
       {PlatformReplaceKind::kSecret, PlatformReplaceKind::kShared}) {
    put(at("theirs"));
    ASSERT_EQ(chown(at("theirs").c_str(), 65534, 65534), 0);
    const bool replaced = platformReplaceFile(at("theirs").c_str(), "new", 3, kind);
    EXPECT_EQ(replaced, kind == PlatformReplaceKind::kShared);
    struct stat raw {};
    ASSERT_EQ(stat(at("theirs").c_str(), &raw), 0);
    EXPECT_EQ(raw.st_uid, 65534u);
    EXPECT_EQ(raw.st_gid, 65534u);
    EXPECT_EQ(contentsOf(at("theirs")), replaced ? "new" : "keep");
  }
}

// A rename takes only the right to write the folder: a file the writer could not write in place,
// its own made read-only or another user's, is left as it is even in a folder anyone may write.
TEST_F(PlatformFilesTest, AReplacementNeedsTheRightToWriteTheFile) {
  ASSERT_EQ(chmod(root_.c_str(), 0777), 0);
  for (const char* name : {"mine", "readonly", "theirs"}) put(at(name));
  ASSERT_EQ(chmod(at("readonly").c_str(), 0444), 0);
  // As root, the writer is another user, and "theirs" stays root's.
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(chown(at("mine").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(at("readonly").c_str(), 65534, 65534), 0);
  }
  EXPECT_TRUE(trueInChild([&] {
    if (asRoot && setuid(65534) != 0) return false;
    const auto replaced = [&](const char* name) {
      return platformReplaceFile(at(name).c_str(), "new", 3, PlatformReplaceKind::kShared);
    };
    return replaced("mine") && !replaced("readonly") && !(asRoot && replaced("theirs"));
  }));
  EXPECT_EQ(contentsOf(at("mine")), "new");
  EXPECT_EQ(contentsOf(at("readonly")), "keep");
  EXPECT_EQ(contentsOf(at("theirs")), "keep");
  EXPECT_EQ(entriesOf(root_), (std::set<std::string>{"mine", "readonly", "theirs"}));
}

// A disk that fills, a flush or a rename that fails: the old file stays whole, the same file, and
// the new one is gone.
TEST_F(PlatformFilesTest, AFailedReplacementLeavesTheOldFileWhole) {
  const std::string old(9735, 'o');
  std::ofstream(at("f")) << old;
  struct stat before {};
  ASSERT_EQ(stat(at("f").c_str(), &before), 0);
  const std::string fresh(10000, 'n');
  for (const PlatformReplaceStep step :
       {PlatformReplaceStep::kWrite, PlatformReplaceStep::kFlush, PlatformReplaceStep::kRename}) {
    for (const PlatformReplaceKind kind : kReplaceKinds) {
      setPlatformReplaceFailureForTest(step);
      const bool replaced = platformReplaceFile(at("f").c_str(), fresh.data(), 10000, kind);
      setPlatformReplaceFailureForTest(PlatformReplaceStep::kNone);
      EXPECT_FALSE(replaced);
      struct stat after {};
      ASSERT_EQ(stat(at("f").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(contentsOf(at("f")), old);
      EXPECT_EQ(entriesOf(root_), std::set<std::string>{"f"});
    }
  }
  // Under a file-size limit, as a full disk acts, in a child of its own.
  EXPECT_TRUE(trueInChild([&] {
    limitFileSize(4096);
    return !platformReplaceFile(at("f").c_str(), fresh.data(), 10000, PlatformReplaceKind::kShared);
  }));
  EXPECT_EQ(contentsOf(at("f")), old);
  EXPECT_EQ(entriesOf(root_), std::set<std::string>{"f"});
  ASSERT_TRUE(
      platformReplaceFile(at("f").c_str(), fresh.data(), 10000, PlatformReplaceKind::kShared));
  EXPECT_EQ(contentsOf(at("f")), fresh);
}

// The new file of a replacement was named after the process id and a count, so that another user
// could plant links in a folder anyone may write under every name a writer would try, and its
// write failed. Names planted for the writer's own process id (far more counts than it has used)
// and for the ids around it block no replacement now, and nothing goes through them.
TEST_F(PlatformFilesTest, NamesPlantedBeforehandBlockNoReplacement) {
  ASSERT_EQ(chmod(root_.c_str(), 01777), 0);
  put(at("watched"));
  const pid_t writer = getpid();
  // As root, the links are another user's, as in a shared temporary folder.
  const bool asRoot = geteuid() == 0;
  ASSERT_TRUE(trueInChild([&] {
    if (asRoot && setuid(65534) != 0) return false;
    for (pid_t pid = std::max<pid_t>(1, writer - 150); pid < writer + 150; ++pid) {
      for (int n = 0; n < (pid == writer ? 4096 : 64); ++n) {
        const std::string name = ".tn-replace-" + std::to_string(pid) + "-" + std::to_string(n);
        const std::string target = at(n % 2 == 0 ? "watched" : "absent");
        if (symlink(target.c_str(), at(name).c_str()) != 0) return false;
      }
    }
    return true;
  }));
  std::set<std::string> entries = entriesOf(root_);
  for (const PlatformReplaceKind kind : kReplaceKinds) {
    const std::string text = "new " + std::to_string(static_cast<int>(kind));
    EXPECT_TRUE(platformReplaceFile(at("pack").c_str(), text.data(),
                                    static_cast<int64_t>(text.size()), kind));
    EXPECT_EQ(contentsOf(at("pack")), text);
  }
  EXPECT_EQ(contentsOf(at("watched")), "keep");
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("absent"))));
  entries.insert("pack");
  EXPECT_EQ(entriesOf(root_), entries);
}

// A tree shared by several users: its root is used as configured, but nothing below it is
// reached through a link, so a link planted in the tree leads no read or write out of it.
TEST_F(PlatformFilesTest, FilesAndFoldersBelowARootAreReachedWithoutLinks) {
  fs::create_directories(at("root/a/b"));
  fs::create_directories(at("outside"));
  put(at("root/a/b/file"));
  put(at("outside/file"));
  fs::create_directory_symlink(at("outside"), at("root/a/linked"));
  fs::create_symlink(at("outside/file"), at("root/a/b/link"));
  fs::create_directory_symlink(at("root"), at("rootlink"));
  const std::string root = at("root");
  const struct {
    std::string root;
    const char* below;
    bool opens;
  } cases[] = {
      {root, "a/b/file", true},
      {root, "/a//b/file", true},
      {at("rootlink"), "a/b/file", true},
      {root, "a/linked/file", false},
      {root, "a/b/link", false},
      {root, "a/./b/file", false},
      {root, "a/../a/b/file", false},
      {root, "../outside/file", false},
      {root, "", false},
      {root, "a/b/missing", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformFile(c.root.c_str(), c.below, PlatformFile::Mode::kRead).isOpen(), c.opens)
        << c.root << " " << c.below;
  }
  for (const char* below : {"a/linked/new", "a/b/link"}) {
    EXPECT_FALSE(PlatformFile(root.c_str(), below, PlatformFile::Mode::kAppend).isOpen());
  }
  EXPECT_FALSE(PlatformFile(nullptr, "a/b/file", PlatformFile::Mode::kRead).isOpen());
  EXPECT_FALSE(fs::exists(at("outside/new")));
  EXPECT_EQ(contentsOf(at("outside/file")), "keep");

  EXPECT_TRUE(platformMakeFoldersBelow(root.c_str(), "x/y/z"));
  EXPECT_TRUE(fs::is_directory(at("root/x/y/z")));
  for (const char* below : {"a/linked/new", "a/b/link/new", "a/b/file/new", "x/../../escape"}) {
    EXPECT_FALSE(platformMakeFoldersBelow(root.c_str(), below)) << below;
  }
  EXPECT_FALSE(fs::exists(at("outside/new")));
  EXPECT_FALSE(fs::exists(at("escape")));
  // Every folder made is left usable by its owner, whatever the umask took away.
  {
    const ScopedUmask mask(0777);
    EXPECT_TRUE(platformMakeFoldersBelow(root.c_str(), "m/n"));
  }
  EXPECT_EQ(permissionsOf(at("root/m")), 0700u);
  EXPECT_EQ(permissionsOf(at("root/m/n")), 0700u);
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

/*
 * Tests how the platform queries choose their folders: system folders from an override or a
 * built-in path, the local data folder from the first usable source, the system version from
 * TN_SYSTEM_VERSION, and temporary and cache folders from TMPDIR or a per-user private folder
 * named "tn-" plus the effective uid. Each test starts with every variable these queries read
 * unset, and with a fresh folder made by mkdtemp that TearDown deletes. The private-folder tests
 * put links, plain files or loose modes at the expected path under that folder. They then check
 * both the returned path and the text written to the problem argument.
 */
#include "platform/PlatformFolders.h"
#include "support/TnSavedEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every variable the folders read starts unset and gets its value back afterwards.
class PlatformFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    environment_.unsetAll();
    std::string pattern = (fs::temp_directory_path() / "tnfolders-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern's own buffer, so pattern names the created folder
    // afterwards; a null result stops the test before root_ is used.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // Owner rights are added back before deleting, so remove_all can enter and empty the folder
    // whatever modes a test left on it.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  static void set(const char* name, const char* value) { setenv(name, value, 1); }
  // The path the private-folder queries are expected to give under root_; with euid 1000 it is
  // root_ + "/tn-1000".
  std::string privateFolder() const { return root_ + "/tn-" + std::to_string(geteuid()); }

  SavedEnvironment environment_{{"TN_CONFIG_FOLDER", "TN_COMMON_DATA_FOLDER",
                                 "TN_LOCAL_DATA_FOLDER", "XDG_DATA_HOME", "HOME",
                                 "TN_SYSTEM_VERSION", "TMPDIR"}};
  std::string root_;
};

TEST_F(PlatformFoldersTest, SystemFoldersFollowTheirOverrides) {
  struct Folder {
    const char* variable;
    std::function<std::string()> query;
    const char* builtIn;
  } folders[] = {
      {"TN_CONFIG_FOLDER", platformConfigFolder, "/etc/tn"},
      {"TN_COMMON_DATA_FOLDER", platformCommonDataFolder, "/var/lib/tn"},
  };
  for (const Folder& folder : folders) {
    SCOPED_TRACE(folder.variable);
    // Unset and empty both give the built-in path. Trailing slashes are trimmed ("/srv/farm/etc//"
    // gives "/srv/farm/etc"), but a lone "/" is kept.
    EXPECT_EQ(folder.query(), folder.builtIn);
    set(folder.variable, "");
    EXPECT_EQ(folder.query(), folder.builtIn);
    set(folder.variable, "/srv/farm/etc//");
    EXPECT_EQ(folder.query(), "/srv/farm/etc");
    set(folder.variable, "/");
    EXPECT_EQ(folder.query(), "/");
    // A relative folder would move with the current folder: the query fails instead.
    set(folder.variable, "etc/tn");
    EXPECT_EQ(folder.query(), "");
  }
}

TEST_F(PlatformFoldersTest, LocalDataFolderTakesTheFirstUsableSource) {
  struct Case {
    const char* override;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "/home/ann", "/home/ann/.local/share"},
      {nullptr, nullptr, "/home/ann/", "/home/ann/.local/share"},
      {nullptr, nullptr, "/", "/.local/share"},
      {nullptr, "/data/ann", "/home/ann", "/data/ann"},
      {nullptr, "relative/data", "/home/ann", "/home/ann/.local/share"},
      {"/srv/ann/", "/data/ann", "/home/ann", "/srv/ann"},
      {"srv/ann", "/data/ann", "/home/ann", ""},
      {nullptr, nullptr, "home/ann", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  // The order is TN_LOCAL_DATA_FOLDER, then XDG_DATA_HOME, then HOME + "/.local/share". A relative
  // XDG_DATA_HOME falls through to HOME. A relative override does not: the result is empty even
  // when the other two are usable.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.override ? c.override : "-") << " "
                                    << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-"));
    // All three are cleared first, so a value set by the previous case cannot decide this one.
    for (const char* name : {"TN_LOCAL_DATA_FOLDER", "XDG_DATA_HOME", "HOME"}) unsetenv(name);
    if (c.override) set("TN_LOCAL_DATA_FOLDER", c.override);
    if (c.xdg) set("XDG_DATA_HOME", c.xdg);
    if (c.home) set("HOME", c.home);
    EXPECT_EQ(platformLocalDataFolder(), c.expected);
  }
}

TEST_F(PlatformFoldersTest, SystemVersionIsSixUnlessANumberIsGiven) {
  EXPECT_EQ(platformSystemVersion(), 6);
  // Only a plain non-negative decimal that fits is taken. Empty, "five", "5x", "-1" and the
  // overflowing "99999999999" all give 6. Each case sets the variable itself, so the map's key
  // order does not matter.
  for (const auto& [text, version] : std::map<std::string, int>{
           {"5", 5}, {"10", 10}, {"", 6}, {"five", 6}, {"5x", 6}, {"-1", 6}, {"99999999999", 6}}) {
    set("TN_SYSTEM_VERSION", text.c_str());
    EXPECT_EQ(platformSystemVersion(), version) << text;
  }
}

TEST_F(PlatformFoldersTest, TempFolderIsTmpdirWhenSet) {
  // Starting as "stale" shows that a successful query empties the problem text.
  std::string problem = "stale";
  set("TMPDIR", "/scratch/ann/");
  // TMPDIR comes back as given, trailing slash and all, unlike the trimmed folder overrides.
  EXPECT_EQ(platformTempFolder(problem), "/scratch/ann/");
  EXPECT_EQ(problem, "");
}

// A relative TMPDIR would scatter cache files in the current folder: it is passed over.
TEST_F(PlatformFoldersTest, RelativeTmpdirIsPassedOverForThePrivateFolder) {
  std::string problem;
  for (const char* relative : {"scratch", "./tmp", "../tmp/"}) {
    set("TMPDIR", relative);
    // Each relative TMPDIR gives the same private folder under /tmp as an unset one, with no
    // problem reported.
    EXPECT_EQ(platformTempFolder(problem), "/tmp/tn-" + std::to_string(geteuid())) << relative;
    EXPECT_EQ(problem, "") << relative;
  }
}

// Trusted cache files never live in TMPDIR itself, which others may share: always in the
// private folder under it.
TEST_F(PlatformFoldersTest, CacheFolderIsThePrivateFolderUnderTmpdir) {
  std::string problem = "stale";
  set("TMPDIR", root_.c_str());
  // The call creates root_/tn-<euid>, which is why it has to be removed before a link is planted
  // there.
  EXPECT_EQ(platformPrivateCacheFolder(problem), privateFolder());
  EXPECT_EQ(problem, "");
  for (const char* unusable : {"", "relative"}) {
    set("TMPDIR", unusable);
    EXPECT_EQ(platformPrivateCacheFolder(problem), "/tmp/tn-" + std::to_string(geteuid()))
        << unusable;
  }
  set("TMPDIR", root_.c_str());
  // The cache query is refused once a symbolic link sits where the private folder belongs, and the
  // problem text names the path.
  fs::remove(privateFolder());
  fs::create_symlink(root_ + "/elsewhere", privateFolder());
  EXPECT_EQ(platformPrivateCacheFolder(problem), "");
  EXPECT_EQ(problem, privateFolder() + " is a symbolic link");
}

TEST_F(PlatformFoldersTest, TempFolderWithoutTmpdirIsTheUsersPrivateFolder) {
  std::string problem;
  const std::string folder = platformTempFolder(problem);
  EXPECT_EQ(folder, "/tmp/tn-" + std::to_string(geteuid())) << problem;
  struct stat raw {};
  // lstat rather than stat, so a link at this path would not pass as a folder.
  ASSERT_EQ(lstat(folder.c_str(), &raw), 0);
  EXPECT_TRUE(S_ISDIR(raw.st_mode));
  EXPECT_EQ(raw.st_uid, geteuid());
}

TEST_F(PlatformFoldersTest, PrivateFolderIsCreatedForTheOwnerAlone) {
  std::string problem;
  // With the umask at 0, the 0700 check shows the call asks for owner bits alone, and does not
  // rely on the umask to strip the rest. The old umask is restored at once.
  const mode_t previous = umask(0);
  // A base with a trailing slash still gives a single slash in the result; the call at 162 without
  // one gives the same path.
  const std::string folder = platformPrivateTempFolder(root_ + "/", problem);
  umask(previous);
  EXPECT_EQ(folder, privateFolder());
  EXPECT_EQ(problem, "");
  struct stat raw {};
  ASSERT_EQ(lstat(folder.c_str(), &raw), 0);
  EXPECT_EQ(raw.st_mode & 07777, 0700u);

  // A folder that is already there and sound is taken as it is, with its contents.
  std::ofstream(folder + "/cache") << "kept";
  EXPECT_EQ(platformPrivateTempFolder(root_, problem), folder);
  EXPECT_TRUE(fs::exists(folder + "/cache"));
}

TEST_F(PlatformFoldersTest, PrivateFolderIsRefusedUnlessItIsTheUsersOwnFolder) {
  const std::string folder = privateFolder();
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* reason;
  } cases[] = {
      {"link to a folder",
       [&] {
         fs::create_directory(root_ + "/elsewhere");
         fs::create_directory_symlink(root_ + "/elsewhere", folder);
       },
       "is a symbolic link"},
      {"dangling link", [&] { fs::create_symlink(root_ + "/nothing", folder); },
       "is a symbolic link"},
      {"plain file", [&] { std::ofstream(folder) << "x"; }, "is not a folder"},
      {"group-writable folder",
       [&] {
         fs::create_directory(folder);
         // permissions replaces the mode by default, leaving 0720: the folder is owned and
         // reachable, and only group write is wrong.
         fs::permissions(folder, fs::perms::owner_all | fs::perms::group_write);
       },
       "is writable by other users"},
      {"world-writable folder",
       [&] {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::all);
       },
       "is writable by other users"},
  };
  // Each case plants one entry, expects refusal with the path and reason, and then removes it.
  // remove_all deletes a link itself and not its target.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    std::string problem;
    EXPECT_EQ(platformPrivateTempFolder(root_, problem), "");
    EXPECT_EQ(problem, folder + " " + c.reason);
    // The refused entry is left as it was: nothing is followed, created or changed.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder)) || fs::exists(folder));
    fs::remove_all(folder);
    fs::remove_all(root_ + "/elsewhere");
  }
  // The dangling link's target was never created, so the refused query followed nothing.
  EXPECT_FALSE(fs::exists(root_ + "/nothing"));
}

TEST_F(PlatformFoldersTest, PrivateFolderOfAnotherOwnerIsRefused) {
  // Giving a folder to a uid other than the caller's own needs root.
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const std::string folder = privateFolder();
  fs::create_directory(folder);
  // The mode is set to exactly 0700, so ownership is the only reason left for refusal.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  std::string problem;
  EXPECT_EQ(platformPrivateTempFolder(root_, problem), "");
  EXPECT_EQ(problem, folder + " is owned by another user");
}

TEST_F(PlatformFoldersTest, PrivateFolderUnderAMissingBaseIsRefused) {
  std::string problem;
  EXPECT_EQ(platformPrivateTempFolder(root_ + "/missing", problem), "");
  // rfind from position 0 checks only the prefix; the rest of the message is not pinned.
  EXPECT_EQ(problem.rfind("cannot create " + root_ + "/missing/tn-", 0), 0u) << problem;
}

}  // namespace

/*
 * Job types are looked up by exact folder name along a semicolon-separated search path. A type is
 * usable only when its folder holds a job.conf whose version limits admit the running version, and
 * keys that name files are made absolute against the type's folder. The listing calls gather
 * usable names from the default search path, taken from TNPATH or from tn.conf's
 * worker_template_path, together with an extra folder. jobConfig reads a single key through that
 * same default path. The ApiWorld helpers build the folders and job.conf files inside a temporary
 * folder, and the platform file counters let a test measure how much the listing touches the disk.
 */
#include "api/TnJobType.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/PlatformFiles.h"
#include "support/TnApiWorld.h"
#include "support/TnFileEdits.h"

namespace {

class JobTypeTest : public ApiWorld {
 protected:
  std::set<std::string> listed(const std::string& extra, int* count = nullptr) {
    TnStringList names;
    // The count comes out separately because the set would hide a name that was returned twice.
    const int n = availableJobTypes(tn(extra), names);
    if (count != nullptr) *count = n;
    std::set<std::string> out;
    for (int i = 0; i < names.count(); ++i) out.insert(str(*names.at(i)));
    return out;
  }
};

TEST_F(JobTypeTest, FoundAlongThePathPastEmptyPartsByExactName) {
  const std::string a = makeFolder("a");
  const std::string b = makeFolder("b");
  const std::string type = makeType("b", "render", "detail = \"from b\"\n");
  // The empty part between the two separators is skipped, and the search goes on to b.
  const TnString path = tn(a + ";;" + b);

  const TnJobType found(tn("render"), path);
  EXPECT_TRUE(found.isUsable());
  // A found type's name is its full folder path, not the name it was asked for.
  EXPECT_EQ(str(found.name()), type);
  EXPECT_EQ(str(found.directory()), type);
  EXPECT_EQ(str(found.detail()), "from b");

  // The match is case-sensitive. A type that is not found keeps the name as given and has an empty
  // directory.
  const TnJobType otherCase(tn("Render"), path);
  EXPECT_FALSE(otherCase.isUsable());
  EXPECT_EQ(str(otherCase.name()), "Render");
  EXPECT_EQ(str(otherCase.directory()), "");
}

// "." and ".." would read the job.conf of a folder of the path itself, or of its parent.
TEST_F(JobTypeTest, DotNamesAreRefusedButOtherDottedNamesAreFound) {
  // Under the types folder, "." would read this job.conf and ".." would read the one written at
  // the temporary folder's root.
  const std::string types = makeType("", "types", "detail = the folder itself\n");
  folder_.write("job.conf", "detail = the parent\n");
  makeType("types", ".hidden", "detail = hidden\n");
  for (const char* name : {".", ".."}) {
    const TnJobType refused(tn(name), tn(types));
    EXPECT_FALSE(refused.isUsable()) << name;
    EXPECT_EQ(str(refused.detail()), "") << name;
  }
  const TnJobType hidden(tn(".hidden"), tn(types));
  EXPECT_TRUE(hidden.isUsable());
  EXPECT_EQ(str(hidden.detail()), "hidden");
}

// job.conf is kept between reads while it is unchanged: an edit that keeps its size and
// modification time still gives the type its new defaults.
TEST_F(JobTypeTest, AnEditedJobConfGivesItsNewDefaults) {
  const std::string type = makeType("t", "scene", "job_priority = 10\n");
  // Both contents have the same length, so once rewriteKeepingStamps has run only the bytes
  // differ.
  waitForStampsToSettle();
  EXPECT_EQ(str(TnJobType(tn("scene"), tn(folder_.at("t"))).jobPriority()), "10");
  rewriteKeepingStamps(type + "/job.conf", "job_priority = 20\n");
  EXPECT_EQ(str(TnJobType(tn("scene"), tn(folder_.at("t"))).jobPriority()), "20");
  // With job.conf gone, the type turns unusable and its values read as empty.
  std::filesystem::remove(type + "/job.conf");
  const TnJobType gone(tn("scene"), tn(folder_.at("t")));
  EXPECT_FALSE(gone.isUsable());
  EXPECT_EQ(str(gone.jobPriority()), "");
}

TEST_F(JobTypeTest, VersionChecks) {
  const struct {
    const char* line;
    bool usable;
  } cases[] = {
      {"minimum_tarn_version = 5.3", true},   {"minimum_tarn_version = 5.4", false},
      {"minimum_tarn_version = 5.x", true},   {"minimum_tarn_version = 5", true},
      {"required_tarn_version = 5.3", true},  {"required_tarn_version = 5.2", false},
      {"required_tarn_version = 6", false},   {"required_tarn_version = abc", true},
      {"required_tarn_version = \"\"", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own type name, t0, t1 and so on, so no cached job.conf from an earlier
    // case is read.
    const std::string name = "t" + std::to_string(n++);
    makeType("v", name, std::string(c.line) + "\n");
    EXPECT_EQ(TnJobType(tn(name), tn(folder_.at("v"))).isUsable(), c.usable) << c.line;
  }
}

TEST_F(JobTypeTest, FolderWithoutJobConfIsUnusable) {
  // A folder without job.conf is still found, so it reports its directory, but it is unusable.
  const std::string type = makeFolder("v/bare");
  const TnJobType bare(tn("bare"), tn(folder_.at("v")));
  EXPECT_FALSE(bare.isUsable());
  EXPECT_EQ(str(bare.directory()), type);
  EXPECT_EQ(str(bare.name()), "bare");
}

TEST_F(JobTypeTest, PathsAreMadeAbsoluteAndBindingsFollowTheirRules) {
  const std::string type = makeType("t", "scene",
                                    "callback_library = cb.def\n"
                                    "gui_binding_winnt = winnt.exe\n"
                                    "gui_job_display_binding = plain.exe\n"
                                    "gui_job_display_library_winnt = lib/winnt.so\n"
                                    "gui_job_display_library = plain.so\n"
                                    "gui_subjob_display_library_winnt = /abs/sub.so\n"
                                    "execute_binding = run\n"
                                    "execute_library_winnt = winnt_run.so\n"
                                    "execute_library = run.so\n"
                                    "job_priority = 7\n"
                                    "job_flags = export_environment\n"
                                    "job_status = blocked\n");
  const TnJobType scene(tn("scene"), tn(folder_.at("t")));
  ASSERT_TRUE(scene.isUsable());
  // With no icon key, making the empty value absolute gives the type's folder and a separator.
  EXPECT_EQ(str(scene.guiIcon()), type + "/");
  EXPECT_EQ(str(scene.callbackLibrary()), type + "/cb.def");
  // The "_winnt" binding wins over the plain one, with its own library.
  EXPECT_EQ(str(scene.jobDisplayBinding()), "winnt.exe");
  EXPECT_EQ(str(scene.jobDisplayLibrary()), type + "/lib/winnt.so");
  // An absolute library is kept as written.
  EXPECT_EQ(str(scene.subjobDisplayLibrary()), "/abs/sub.so");
  // With no gui_submit keys present, submitBinding gives the "_winnt" GUI binding as well.
  EXPECT_EQ(str(scene.submitBinding()), "winnt.exe");
  // Without a "_winnt" binding the plain pair replaces a "_winnt" library.
  EXPECT_EQ(str(scene.executeBinding()), "run");
  EXPECT_EQ(str(scene.executeLibrary()), type + "/run.so");
  EXPECT_EQ(str(scene.jobPriority()), "7");
  EXPECT_EQ(str(scene.jobFlags()), "export_environment");
  EXPECT_EQ(str(scene.jobStatus()), "blocked");
  // The second argument makes the value absolute, so an absent key read with it gives the folder
  // and a separator, and without it an empty string.
  EXPECT_EQ(str(scene.value(tn("job_priority"), false)), "7");
  EXPECT_EQ(str(scene.value(tn("absent"), false)), "");
  EXPECT_EQ(str(scene.value(tn("absent"), true)), type + "/");
  EXPECT_EQ(str(scene.value(tn("execute_library"), true)), type + "/run.so");
}

// The submit and display pairs of job.conf stand beside the GUI's programs, which they leave
// alone; their libraries are made absolute like every other, so that an absent one gives the
// type's folder and a separator.
TEST_F(JobTypeTest, SubmitDisplayAndParentKeys) {
  const std::string type = makeType("t", "scene",
                                    "gui_submit_binding = gui_submit\n"
                                    "gui_submit_library = gui_submit.so\n"
                                    "submit_binding = submitter\n"
                                    "submit_library = lib/submit.so\n"
                                    "display_binding = viewer\n"
                                    "display_library = /abs/display.so\n"
                                    "parent_type = base\n");
  const TnJobType scene(tn("scene"), tn(folder_.at("t")));
  ASSERT_TRUE(scene.isUsable());
  EXPECT_EQ(str(scene.submitKeyBinding()), "submitter");
  EXPECT_EQ(str(scene.submitKeyLibrary()), type + "/lib/submit.so");
  EXPECT_EQ(str(scene.displayBinding()), "viewer");
  EXPECT_EQ(str(scene.displayLibrary()), "/abs/display.so");
  EXPECT_EQ(str(scene.parentType()), "base");
  // The GUI's submit pair is read from its own keys, apart from submit_binding and submit_library.
  EXPECT_EQ(str(scene.submitBinding()), "gui_submit");
  EXPECT_EQ(str(scene.submitLibrary()), type + "/gui_submit.so");

  const std::string bare = makeType("t", "bare", "detail = nothing else\n");
  const TnJobType none(tn("bare"), tn(folder_.at("t")));
  ASSERT_TRUE(none.isUsable());
  EXPECT_EQ(str(none.submitKeyBinding()), "");
  EXPECT_EQ(str(none.submitKeyLibrary()), bare + "/");
  EXPECT_EQ(str(none.displayBinding()), "");
  EXPECT_EQ(str(none.displayLibrary()), bare + "/");
  EXPECT_EQ(str(none.parentType()), "");
}

TEST_F(JobTypeTest, JobConfigUsesTheDefaultSearchPath) {
  const std::string type = makeType("env", "comp", "detail = compositing\nicon = n.png\n");
  setenv("TNPATH", folder_.at("env").c_str(), 1);
  EXPECT_EQ(str(jobConfig(tn("comp"), tn("detail"), false)), "compositing");
  EXPECT_EQ(str(jobConfig(tn("comp"), tn("icon"), true)), type + "/n.png");
  EXPECT_EQ(str(jobConfig(tn("none"), tn("detail"), false)), "");
  // An unknown type has no folder, so the absolute form of an absent key is a bare separator.
  EXPECT_EQ(str(jobConfig(tn("none"), tn("icon"), true)), "/");

  // worker_template_path of tn.conf is searched too.
  unsetenv("TNPATH");
  writeConfig("worker_template_path = " + folder_.at("env") + "\n");
  EXPECT_EQ(str(jobConfig(tn("comp"), tn("detail"), false)), "compositing");
}

TEST_F(JobTypeTest, ListingNamesUsableTypesOnce) {
  makeType("a", "shared", "detail = first\n");
  // A dotted type with an empty job.conf is not listed, although a direct lookup of a dotted name
  // does find it.
  makeType("a", ".hidden", "");
  // b's shared type is unusable, but a's shared type already supplies the name; old fails its
  // version check, and plainfile is not a folder.
  makeType("b", "shared", "minimum_tarn_version = 9\n");
  makeType("b", "old", "required_tarn_version = 4\n");
  makeType("b", "fresh", "");
  folder_.write("b/plainfile", "not a folder");
  setenv("TNPATH", folder_.at("a").c_str(), 1);

  int count = 0;
  // The extra folder b is searched together with TNPATH's a, which gives shared from a, fresh from
  // b and a count of 2.
  EXPECT_EQ(listed(folder_.at("b"), &count), (std::set<std::string>{"shared", "fresh"}));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(listed(""), (std::set<std::string>{"shared"}));

  TnStringList names;
  names.append(new TnString("kept"));
  // listJobTypes appends to what the list already holds: "kept" stays first, followed by the two
  // usable names.
  listJobTypes(tn(folder_.at("b")), names);
  EXPECT_EQ(names.count(), 3);
  EXPECT_EQ(str(*names.at(0)), "kept");
}

// Each search folder is listed once and each of its entries examined once, however many types
// it holds; each type then costs the reading of its own job.conf alone. The types are links to
// one type's folder, which are cheap to make and remove.
TEST_F(JobTypeTest, ListingTwoThousandTypesExaminesEachEntryOnce) {
  constexpr int kTypes = 2000;
  const std::string shared = makeType("", "shared", "detail = one of many\n");
  std::set<std::string> made;
  for (int i = 0; i < kTypes; ++i) {
    const std::string name = "type" + std::to_string(i);
    // Every link points at the one shared type folder, so each of the 2000 names has a job.conf to
    // read.
    std::filesystem::create_directory_symlink(shared, makeFolder("many") + "/" + name);
    made.insert(name);
  }
  setenv("TNPATH", folder_.at("many").c_str(), 1);
  int folders = 0;
  // Counts the folders on the default search path, which is how many listings the search should
  // make.
  forEachSearchFolder(TnJobType::defaultSearchPath(), [&folders](const TnString&) {
    ++folders;
    return false;
  });

  const PlatformFileQueries before = platformFileQueries();
  EXPECT_EQ(listed(""), made);
  const PlatformFileQueries after = platformFileQueries();
  EXPECT_EQ(after.listings - before.listings, folders);
  // Per type: its entry, then its job.conf found and read; and tn.conf once.
  EXPECT_LE(after.statuses - before.statuses, 3 * kTypes + 1);
}

}  // namespace

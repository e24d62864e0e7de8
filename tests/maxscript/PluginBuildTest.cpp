// Each of the six builds loaded as the host loads it: its entry points, what it exports, and the
// functions it registers with the host while it is loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "maxscript/host/LoadedPlugin.h"
#include "platform/scripthost/ScriptCollector.h"
#include "platform/scripthost/ScriptError.h"
#include "platform/scripthost/ScriptFunction.h"
#include "tests/support/TnSavedEnvironment.h"
#include "tests/support/TnTempFolder.h"

namespace {

// One plug-in build: its file stem under TN_PLUGIN_FOLDER, and the host version and version word
// it must report to the host.
struct Build {
  const char* name;
  int hostVersion;
  uint32_t versionWord;
};

// Every test in PluginBuildTest runs once for each of these six entries, named after the build.
constexpr Build kBuilds[] = {
    {"tn60", 6, 0x17700D00}, {"tn70", 7, 0x1B580D00},      {"tn80", 8, 0x1F401100},
    {"tn90", 9, 0x23281500}, {"tn2008", 2008, 0x27101700}, {"tn2009", 2009, 0x2AF81900},
};

// The 25 primitives, in the exact order each build registers them; registeredNames is compared to
// this order, not just to the set.
const std::vector<std::string> kPrimitiveNames = {
    "tnjobinfo",     "tnsubmit",       "tngenframes", "tngenchunks", "tnjobconfig",
    "tnversion",     "tnmodify",       "tnremove",    "tnretire",    "tnkill",
    "tninterrupt",   "tnpreempt",      "tnblock",     "tnunblock",   "tnsuspend",
    "tnresume",      "tnrequeue",      "tnretry",     "tnjobobj",    "tnreportwork",
    "tnrequestwork", "_tn_initassign", "_tn_setjob",  "tnreportjob", "tnAbortMax",
};
std::string pathOf(const char* build) {
  return std::string(TN_PLUGIN_FOLDER) + "/" + build + ".so";
}

// Reads the host's registry by index, so the result keeps registration order.
std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  for (int i = 0; i < registeredFunctionCount(); ++i)
    names.push_back(registeredFunctionAt(i)->name());
  return names;
}

// The names the shared object's dynamic symbol table defines.
std::vector<std::string> definedDynamicSymbols(const std::string& path) {
  std::vector<std::string> names;
  // nm prints one line per defined dynamic symbol, ending in its name. If popen fails, the list
  // stays empty and the later comparison fails.
  FILE* listing = popen(("nm -D --defined-only '" + path + "'").c_str(), "r");
  if (listing == nullptr) return names;
  char line[512];
  while (fgets(line, sizeof line, listing) != nullptr) {
    std::string entry(line);
    if (!entry.empty() && entry.back() == '\n') entry.pop_back();
    // The name follows the last blank. A line with no blank gives rfind npos, and npos + 1 wraps
    // to 0, so the whole line is kept.
    names.push_back(entry.substr(entry.rfind(' ') + 1));
  }
  // pclose returns nm's exit status; zero means the listing was complete.
  EXPECT_EQ(pclose(listing), 0);
  return names;
}

class PluginBuildTest : public testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    // Each test must start with an empty registry, so functions left by an earlier test cannot
    // satisfy this one's lookups.
    ASSERT_EQ(registeredFunctionCount(), 0);
    std::string error;
    ASSERT_TRUE(plugin_.load(pathOf(GetParam().name), error)) << error;
  }
  void TearDown() override {
    // Unloading first removes the build's registrations; collectValues then hands back every value
    // the test made.
    plugin_.unload();
    collectValues();
  }

  LoadedPlugin plugin_;
};

TEST_P(PluginBuildTest, AnswersTheHostsQuestions) {
  EXPECT_EQ(plugin_.versionWord(), GetParam().versionWord);
  EXPECT_EQ(plugin_.hostVersion(), GetParam().hostVersion);
  EXPECT_STREQ(plugin_.description(), "PROJECT_NAME Library");
  // The build reports one class, yet answers null for index 0 as well as for an index past the
  // end.
  EXPECT_EQ(plugin_.classCount(), 1);
  EXPECT_EQ(plugin_.classDesc(0), nullptr);
  EXPECT_EQ(plugin_.classDesc(1), nullptr);

  // No job type "3dsmax" anywhere: starting still succeeds, without a word.
  const SavedEnvironment saved({"TN_DIR"});
  const TempFolder emptyInstallation;
  // TN_DIR points at an empty folder, so no job type can be found; libInit must still report no
  // runtime error.
  setenv("TN_DIR", emptyInstallation.path().c_str(), 1);
  plugin_.libInit();
  EXPECT_TRUE(takeRuntimeErrors().empty());
}

TEST_P(PluginBuildTest, ExportsItsFiveEntryPointsAndNothingElse) {
  std::vector<std::string> symbols = definedDynamicSymbols(pathOf(GetParam().name));
  std::sort(symbols.begin(), symbols.end());
  // "_Z7LibInitv" is the C++ mangled name of a LibInit taking no arguments. The other four are
  // exported unmangled, with C linkage.
  EXPECT_EQ(symbols, (std::vector<std::string>{"LibClassDesc", "LibDescription", "LibNumberClasses",
                                               "LibVersion", "_Z7LibInitv"}));
}

TEST_P(PluginBuildTest, RegistersThePrimitivesInOrderWhileLoaded) {
  EXPECT_EQ(registeredNames(), kPrimitiveNames);
  for (const std::string& name : kPrimitiveNames) {
    SCOPED_TRACE(name);
    Function* primitive = findFunction(name.c_str());
    ASSERT_NE(primitive, nullptr);
  }
  // Unloading inside the test shows the build takes its 25 registrations with it; TearDown's
  // second unload then finds nothing loaded.
  plugin_.unload();
  EXPECT_EQ(registeredFunctionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryHost, PluginBuildTest, testing::ValuesIn(kBuilds),
                         [](const testing::TestParamInfo<Build>& build) {
                           return std::string(build.param.name);
                         });

// Loading two builds registers both sets (25 + 25 = 50), and a name lookup finds the later
// registration. Unloading the newer build removes only its own 25, restoring the older set in
// order and making the older tnkill the one found again.
TEST(PluginLoadingTest, TwoBuildsLoadedAtOnceLeaveTheRegistryOneByOne) {
  LoadedPlugin older;
  LoadedPlugin newer;
  std::string error;
  ASSERT_TRUE(older.load(pathOf("tn60"), error)) << error;
  const Function* olderKill = findFunction("tnkill");
  ASSERT_TRUE(newer.load(pathOf("tn2009"), error)) << error;
  EXPECT_EQ(registeredFunctionCount(), 50);
  EXPECT_NE(findFunction("tnkill"), olderKill);
  newer.unload();
  EXPECT_EQ(registeredNames(), kPrimitiveNames);
  EXPECT_EQ(findFunction("tnkill"), olderKill);
  older.unload();
  EXPECT_EQ(registeredFunctionCount(), 0);
}

// State the library keeps per thread (a compression stream, say) must not pin the plug-in in the
// process: the loader would then keep it mapped after it was closed, with its functions still
// registered.
TEST(PluginLoadingTest, UnloadsCompletelyAfterItsLibraryRan) {
  {
    // The inner scope ends the LoadedPlugin, which unloads the probe before the checks below.
    LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(plugin.load(TN_PROBE_PLUGIN, error)) << error;
    Function* probe = findFunction("tnprobe");
    ASSERT_NE(probe, nullptr);
    // Two calls show the probe keeps answering 1 after its library has run once.
    for (int round = 0; round < 2; ++round) {
      const Value* answer = callFunction(*probe, nullptr, 0);
      EXPECT_EQ(printValue(*answer), "1");
    }
    collectValues();
  }
  EXPECT_EQ(registeredFunctionCount(), 0);
  // RTLD_NOLOAD only finds an object already mapped, so null here means the probe left the process
  // entirely.
  EXPECT_EQ(dlopen(TN_PROBE_PLUGIN, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(PluginLoadingTest, RefusesWhatIsNoPlugin) {
  LoadedPlugin plugin;
  std::string error;
  // The script host library is a real shared object but lacks the entry point, so it is refused by
  // name.
  EXPECT_FALSE(plugin.load(TN_SCRIPT_HOST_LIBRARY, error));
  EXPECT_NE(error.find("exports no _Z7LibInitv"), std::string::npos) << error;
  EXPECT_FALSE(plugin.isLoaded());

  const TempFolder folder;
  // A text file named like a build and a path that does not exist are both refused, with a
  // non-empty error for the first; after each refusal nothing stays loaded or registered.
  EXPECT_FALSE(plugin.load(folder.write("tn60.so", "not a shared object"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(plugin.load(folder.at("missing.so"), error));
  EXPECT_FALSE(plugin.isLoaded());
  EXPECT_EQ(registeredFunctionCount(), 0);
}

}  // namespace

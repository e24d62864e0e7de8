/*
 * Checks the built-in configuration defaults that are looked up by numeric id: the string and
 * integer tables, a second set that differs at a few ids, and how folder defaults follow the
 * environment, the installation directory and a system version. The fixture points every folder
 * variable at a fresh temporary tree and resets the installation directory before and after each
 * test, so defaults built from folders have known values. Each lookup is compared id by id over a
 * fixed range, so an id missing from a table must give empty text or zero. Error lines printed on
 * standard output are captured and counted.
 */
#include "config/TnDefaults.h"
#include "support/TnFormTesting.h"
#include "support/TnSavedEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs work while gtest captures standard output and returns everything it printed, so a test can
// require silence or count error lines.
std::string logged(const std::function<void()>& work) {
  testing::internal::CaptureStdout();
  work();
  return testing::internal::GetCapturedStdout();
}

// Each search restarts one character after the last hit, so overlapping matches count too: "aaa"
// holds "aa" twice.
int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// Every folder points into a fresh temporary tree, the installation directory starts as in a new
// process, and the environment gets its values back afterwards.
class TnDefaultsTest : public testing::Test {
 protected:
  // Order matters: the saved variables are cleared first so no outside value leaks in, then the
  // tree is made and the folders are set, and only then is the installation directory reset.
  void SetUp() override {
    environment_.unsetAll();
    std::string pattern = (fs::temp_directory_path() / "tndefaults-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the created folder's path once this
    // succeeds.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* folder : {"/etc", "/data", "/local", "/tmp"})
      fs::create_directory(root_ + folder);
    setenv("TN_CONFIG_FOLDER", (root_ + "/etc").c_str(), 1);
    setenv("TN_COMMON_DATA_FOLDER", (root_ + "/data").c_str(), 1);
    setenv("TN_LOCAL_DATA_FOLDER", (root_ + "/local").c_str(), 1);
    // The trailing slash is deliberate: temporaryFolder drops one, so ids 32, 304 and 406 expect
    // root_/tmp without it.
    setenv("TMPDIR", (root_ + "/tmp/").c_str(), 1);
    // Clears any installation directory an earlier test set at a higher priority; TearDown does
    // the same so the next test starts alike.
    resetInstallDirectory();
  }
  void TearDown() override {
    resetInstallDirectory();
    fs::remove_all(root_);
  }

  std::string config() const { return root_ + "/etc"; }
  std::string data() const { return root_ + "/data"; }

  // Every id from -5 to 1100 against the table; ids it does not name give "".
  void expectStrings(const std::function<TnString(int)>& lookup,
                     const std::map<int, std::string>& table) const {
    // The range runs past both ends of every table, so any id the table does not name, negative
    // ids included, must give empty text.
    for (int id = -5; id <= 1100; ++id) {
      const auto entry = table.find(id);
      EXPECT_EQ(str(lookup(id)), entry != table.end() ? entry->second : "") << "id " << id;
    }
  }

  // c is the configuration folder, r the common data folder and i the built-in installation
  // directory. Ids 112, 302 and 402 share the job-type search path, whose form JobTypeSearchPath
  // traces.
  std::map<int, std::string> stringTable() const {
    const std::string c = config();
    const std::string r = data();
    const std::string i = "/opt/zem/tarn";
    const std::string types = "/opt/zem/tarn/types;/opt/zem/jobtypes;/opt/zem/jobtypes";
    const std::string temp = root_ + "/tmp";
    return {
        {-1, c},
        {0, i},
        {1, c + "/tn.conf"},
        {3, "/"},
        {7, "passive"},
        {8, r + "/logs"},
        {9, r + "/logs"},
        {12, r + "/logs/manifestlog"},
        {13, r + "/logs/supelog"},
        {16, "Internal"},
        {17, "cluster"},
        {19, c + "/tnwrk.conf"},
        {20, "open"},
        {21, "enabled"},
        {30, r + "/logs/supe5.jnl"},
        {32, temp},
        {33, "Internal"},
        {34, "none"},
        {35, r + "/logs/supervisorpid"},
        {37, c + "/tnsslcert.pem"},
        {38, c + "/tnsslkey.pem"},
        {47, i + "/public"},
        {49, i + "/html"},
        {55, r + "/data"},
        {101, c + "/tn.conf"},
        {102, i + "/sbin/proxy.exe"},
        {103, r + "/logs/worker5.jnl"},
        {104, "/"},
        {109, "proxy"},
        {111, r + "/logs"},
        {112, types},
        {114, r + "/logs/workerlog"},
        {117, "remote"},
        {122, r + "/logs/workerpid"},
        {123, "local,supervisor"},
        {124, c + "/tnsslcert.pem"},
        {125, c + "/tnsslkey.pem"},
        {129, "tarnproxy"},
        {130, "\\"},
        {201, "/src/api/perl/tn"},
        {202, "3f9c27733ff53cc4f7111d30ee48ba2f0d07fcc61b95abfd79e569242acb9a4e"},
        {301, c + "/tn.conf"},
        {302, types},
        {304, temp},
        {401, c + "/tn.conf"},
        {402, types},
        {403, i + "/lib/gui/icons"},
        {404, i + "/lib/gui/html"},
        {405, i + "/docs"},
        {406, temp},
        {407, i + "/lib/gui/pr"},
        {408, i + "/lib/wizard"},
        {501, c + "/tn.conf"},
        {503, "localhost"},
        {505, "root"},
        {506, "tovex"},
        {601, c + "/tn.conf"},
        {605, i + "/etc/job.mail"},
        {606, i + "/etc/subjob.mail"},
        {607, i + "/etc/work.mail"},
        {609, i + "/etc/report.mail"},
        {1001, c + "/tn.conf"},
        {1002, root_ + "/local/VirtualStore/Windows/tn.conf"},
    };
  }

  // SetUp unsets all of these, so the secret overrides, HOME and XDG_DATA_HOME never come from the
  // shell running the tests.
  SavedEnvironment environment_{{"TN_CONFIG_FOLDER", "TN_COMMON_DATA_FOLDER",
                                 "TN_LOCAL_DATA_FOLDER", "TN_SYSTEM_VERSION", "TMPDIR",
                                 "TN_SECRET_KEY", "TN_DATABASE_USER", "TN_DATABASE_PASSWORD",
                                 "XDG_DATA_HOME", "HOME"}};
  std::string root_;
};

// Integer defaults by id; any id not listed, negative ones included, must give 0.
const std::map<int, int> kIntTable = {
    {2, 9999},     {4, 32},       {5, 256},        {6, 64},       {10, 50001}, {11, 127},
    {15, 600},     {22, 63},      {23, 360},       {24, 7174},    {25, 720},   {29, 8},
    {31, 9999},    {36, 1200},    {39, 8},         {40, 86400},   {41, 16},    {42, 45},
    {43, 600},     {44, 524288},  {46, 600},       {48, 44444},   {49, 50002}, {50, 524288},
    {52, 10},      {53, 5242880}, {54, 136314867}, {56, -4097},   {105, 500},  {106, 512},
    {110, 1800},   {113, 50011},  {116, 43200},    {118, 10},     {119, 28},   {120, 120},
    {126, 8},      {127, 256},    {128, 4},        {131, 524288}, {132, 30},   {305, 8},
    {306, 600000}, {504, 3300},   {507, 1},        {604, 25},     {610, 144},  {701, 50002},
};

TEST_F(TnDefaultsTest, StringDefaultsById) {
  // With every folder present and absolute, no lookup may print an error.
  const std::string out = logged([this] { expectStrings(configDefaultString, stringTable()); });
  EXPECT_EQ(out, "");
}

TEST_F(TnDefaultsTest, IntegerDefaultsById) {
  for (int id = -5; id <= 1100; ++id) {
    const auto entry = kIntTable.find(id);
    EXPECT_EQ(configDefaultInt(id), entry != kIntTable.end() ? entry->second : 0) << "id " << id;
  }
}

// The second string set has no value at the six ids whose first-set value is tn.conf under the
// configuration folder, and a different value at 17. The integers differ at 22, 24 and 54 and gain
// id 107.
TEST_F(TnDefaultsTest, SecondSetDiffersOnlyAtItsIds) {
  std::map<int, std::string> strings = stringTable();
  for (int id : {1, 101, 301, 401, 501, 601}) strings.erase(id);
  strings[17] = "priority";
  expectStrings(configDefaultStringAlt, strings);

  std::map<int, int> ints = kIntTable;
  ints[22] = 16;
  ints[24] = 4630;
  ints[54] = -1;
  ints[107] = 1;
  for (int id = -5; id <= 1100; ++id) {
    const auto entry = ints.find(id);
    EXPECT_EQ(configDefaultIntAlt(id), entry != ints.end() ? entry->second : 0) << "id " << id;
  }
}

TEST_F(TnDefaultsTest, OlderLayoutKeepsDataUnderTheInstallationDirectory) {
  // Version 5 keeps logs and data under the installation directory, moves id 111 to the
  // configuration folder's Temp, and gives id 1002 the same value as 1001.
  setenv("TN_SYSTEM_VERSION", "5", 1);
  EXPECT_EQ(str(configDefaultString(8)), "/opt/zem/tarn/logs");
  EXPECT_EQ(str(configDefaultString(55)), "/opt/zem/tarn/data");
  EXPECT_EQ(str(configDefaultString(111)), config() + "/Temp");
  EXPECT_EQ(str(configDefaultString(1002)), str(configDefaultString(1001)));
  EXPECT_EQ(str(configDefaultString(301)), config() + "/tn.conf");
  // The data root follows the installation directory; the configuration folder does not.
  setInstallDirectory("/srv/tn", kInstallFromEnvironment);
  EXPECT_EQ(str(configDefaultString(8)), "/srv/tn/logs");
  EXPECT_EQ(str(configDefaultString(19)), config() + "/tnwrk.conf");
  // Folders that cannot be queried in the newer layout are never asked for in this one.
  setenv("TN_COMMON_DATA_FOLDER", "relative", 1);
  setenv("TN_LOCAL_DATA_FOLDER", "relative", 1);
  EXPECT_EQ(logged([] {
              configDefaultString(1002);
              configDefaultString(12);
            }),
            "");
}

// A relative common data folder cannot be queried: each of the eleven ids built on it prints one
// error and gives empty text. Ids built from the installation directory, fixed text or the
// configuration folder are unaffected, and id 10 has no string default.
TEST_F(TnDefaultsTest, MissingCommonDataFolderEmptiesItsDefaultsAndCarriesOn) {
  setenv("TN_COMMON_DATA_FOLDER", "relative/data", 1);
  std::map<int, std::string> values;
  const std::string out = logged([&values] {
    for (int id : {8, 9, 12, 13, 30, 35, 55, 103, 111, 114, 122, 0, 17, 301, 10})
      values[id] = str(configDefaultString(id));
  });
  for (int id : {8, 9, 12, 13, 30, 35, 55, 103, 111, 114, 122}) EXPECT_EQ(values[id], "") << id;
  EXPECT_EQ(values[0], "/opt/zem/tarn");
  EXPECT_EQ(values[17], "cluster");
  EXPECT_EQ(values[301], config() + "/tn.conf");
  EXPECT_EQ(countOf(out, "ERROR: unable to query for common data folder.\n"), 11);
  // The total equals the common-folder count, so no other error is printed.
  EXPECT_EQ(countOf(out, "ERROR: "), 11);
}

TEST_F(TnDefaultsTest, MissingConfigurationOrLocalFolderEmptiesTheirDefaults) {
  setenv("TN_CONFIG_FOLDER", "etc", 1);
  setenv("TN_LOCAL_DATA_FOLDER", "local", 1);
  std::map<int, std::string> values;
  const std::string out = logged([&values] {
    for (int id : {-1, 1, 19, 37, 38, 301, 1001, 1002, 8})
      values[id] = str(configDefaultString(id));
  });
  // Never "/tn.conf" at the root: an empty folder gives an empty default.
  for (int id : {-1, 1, 19, 37, 38, 301, 1001, 1002}) EXPECT_EQ(values[id], "") << id;
  EXPECT_EQ(values[8], data() + "/logs");
  // Seven of the looked-up ids rest on the configuration folder, one error each; only 1002 rests
  // on the local folder. Id 8 still resolves because the common data folder stays absolute.
  EXPECT_EQ(countOf(out, "ERROR: unable to query for configuration folder.\n"), 7);
  EXPECT_EQ(countOf(out, "ERROR: unable to query for local data folder.\n"), 1);
}

// Exactly one trailing slash is removed: "//" keeps one, and "/" stays as it is rather than
// becoming empty.
TEST_F(TnDefaultsTest, TemporaryFolderLosesOneTrailingSeparator) {
  const std::map<std::string, std::string> cases = {
      {"/scratch/ann/", "/scratch/ann"},
      {"/scratch/ann", "/scratch/ann"},
      {"/scratch/ann//", "/scratch/ann/"},
      {"/", "/"},
  };
  for (const auto& [tmpdir, expected] : cases) {
    setenv("TMPDIR", tmpdir.c_str(), 1);
    EXPECT_EQ(str(temporaryFolder()), expected) << tmpdir;
    EXPECT_EQ(str(configDefaultString(TN_CONFIG_TEMP_PATH)), expected) << tmpdir;
  }
  unsetenv("TMPDIR");
  // With TMPDIR unset the fallback is /tmp/tn- followed by the effective user id.
  EXPECT_EQ(str(temporaryFolder()), "/tmp/tn-" + std::to_string(geteuid()));
}

// Traced through the steps: empty text never changes the directory; an equal priority does not
// replace the current value (/conf2, /env2, /prog2); a lower one is ignored (/conf3, -1); a higher
// one replaces it (/env over /conf, /prog over /env).
TEST_F(TnDefaultsTest, InstallationDirectoryPriorities) {
  struct Step {
    const char* text;
    int priority;
    const char* expected;
  } steps[] = {
      {"", 5, "/opt/zem/tarn"},
      {"/same", kInstallFromBuiltIn, "/opt/zem/tarn"},
      {"/conf", kInstallFromConfigFile, "/conf"},
      {"/conf2", kInstallFromConfigFile, "/conf"},
      {"/env", kInstallFromEnvironment, "/env"},
      {"/conf3", kInstallFromConfigFile, "/env"},
      {"/env2", kInstallFromEnvironment, "/env"},
      {"", kInstallFromProgramPath, "/env"},
      {"/prog", kInstallFromProgramPath, "/prog"},
      {"/prog2", kInstallFromProgramPath, "/prog"},
      {"/low", -1, "/prog"},
  };
  for (const Step& step : steps) {
    setInstallDirectory(step.text, step.priority);
    EXPECT_EQ(str(installDirectory()), step.expected) << step.text << " " << step.priority;
  }
  // The defaults under the installation directory follow it; id 0 stays the built-in text.
  EXPECT_EQ(str(configDefaultString(47)), "/prog/public");
  EXPECT_EQ(str(configDefaultString(TN_CONFIG_INSTALL_DIRECTORY)), "/opt/zem/tarn");

  // Resetting also forgets the recorded priority, which is why the config-file priority can set
  // /conf again.
  resetInstallDirectory();
  EXPECT_EQ(str(installDirectory()), "/opt/zem/tarn");
  setInstallDirectory("/conf", kInstallFromConfigFile);
  EXPECT_EQ(str(installDirectory()), "/conf");
}

// The path is the installation directory plus /types, its parent plus /jobtypes, then that parent
// with "Program Files" replaced by "Program Files (x86)". For /opt the parent is empty, giving
// "/jobtypes".
TEST_F(TnDefaultsTest, JobTypeSearchPath) {
  struct Case {
    const char* install;
    const char* expected;
  } cases[] = {
      {"/srv/zem/tarn", "/srv/zem/tarn/types;/srv/zem/jobtypes;/srv/zem/jobtypes"},
      {"C:\\Program Files\\zem\\tarn",
       "C:\\Program Files\\zem\\tarn/types;C:\\Program Files\\zem/jobtypes;"
       "C:\\Program Files (x86)\\zem/jobtypes"},
      // Plain text replacement: " (x86)" goes in a second time.
      {"C:\\Program Files (x86)\\zem\\tarn",
       "C:\\Program Files (x86)\\zem\\tarn/types;C:\\Program Files (x86)\\zem/jobtypes;"
       "C:\\Program Files (x86) (x86)\\zem/jobtypes"},
      {"/opt", "/opt/types;/jobtypes;/jobtypes"},
      // Nothing above a relative single folder: no relative "jobtypes" to search.
      {"tarn", "tarn/types;;"},
  };
  for (const Case& c : cases) {
    // Resetting first lets every case set its directory at the same priority; otherwise the first
    // case would block the rest.
    resetInstallDirectory();
    setInstallDirectory(c.install, kInstallFromProgramPath);
    EXPECT_EQ(str(jobTypeSearchPath()), c.expected) << c.install;
    for (int id : {112, 302, 402}) EXPECT_EQ(str(configDefaultString(id)), c.expected) << id;
  }
}

// The environment value wins only when it is set and not empty; unset or empty falls back to the
// built-in text. Every result, from either source and from either lookup set, must be marked
// secure.
TEST_F(TnDefaultsTest, SecretsComeFromTheEnvironmentAsSecureStrings) {
  struct Secret {
    int id;
    const char* variable;
    const char* builtIn;
  } secrets[] = {
      {202, "TN_SECRET_KEY", "3f9c27733ff53cc4f7111d30ee48ba2f0d07fcc61b95abfd79e569242acb9a4e"},
      {505, "TN_DATABASE_USER", "root"},
      {506, "TN_DATABASE_PASSWORD", "tovex"},
  };
  const std::string key = str(configDefaultString(202));
  // Checks only that the built-in key holds lower-case hex digits, not its value.
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  for (const Secret& secret : secrets) {
    SCOPED_TRACE(secret.variable);
    for (auto lookup : {configDefaultString, configDefaultStringAlt}) {
      unsetenv(secret.variable);
      EXPECT_EQ(str(lookup(secret.id)), secret.builtIn);
      EXPECT_TRUE(lookup(secret.id).isSecure());
      setenv(secret.variable, "", 1);
      EXPECT_EQ(str(lookup(secret.id)), secret.builtIn);
      setenv(secret.variable, "from-env", 1);
      EXPECT_EQ(str(lookup(secret.id)), "from-env");
      EXPECT_TRUE(lookup(secret.id).isSecure());
    }
  }
}

}  // namespace

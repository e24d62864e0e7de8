/*
 * Checks how TnClientConfig builds each setting from tn.conf in TN_CONFIG_FOLDER, from a few named
 * environment variables and from built-in defaults. It also shows which source wins for each
 * setting, how supervisor lists are split and extended, and how print shows every setting with
 * drive-map passwords masked. Each test gets a fresh temporary root with etc and data folders. The
 * listed variables are cleared and later restored, and the install directory, which stays fixed
 * once taken from TN_DIR, is reset before and after each case.
 */
#include "config/TnClientConfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "config/TnDefaults.h"
#include "support/TnFileEdits.h"
#include "support/TnFormTesting.h"
#include "support/TnSavedEnvironment.h"

namespace {

// Returns the text of each supervisor in list order, duplicates included.
std::vector<std::string> hostsOf(const TnClientConfig& config) {
  std::vector<std::string> hosts;
  const TnHostNameList& list = config.supervisorsConst();
  for (int i = 0; i < list.count(); ++i) hosts.push_back(str(list.at(i)->text()));
  return hosts;
}

// Every case runs with tn.conf in a folder of its own, the data folder beside it, none of the
// configuration variables set, and the installation directory as a new process has it. The
// variables touched and the installation directory are restored afterwards.
class ClientConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tnclient-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then names the folder it created.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    configFolder_ = root_ + "/etc";
    dataFolder_ = root_ + "/data";
    std::filesystem::create_directories(configFolder_);
    // Cleared first; the two folder variables set next are in the saved list too, so they are
    // restored afterwards.
    environment_.unsetAll();
    setenv("TN_CONFIG_FOLDER", configFolder_.c_str(), 1);
    setenv("TN_COMMON_DATA_FOLDER", dataFolder_.c_str(), 1);
    // Drops an install directory kept from an earlier case, since the first TN_DIR seen otherwise
    // stays for good.
    resetInstallDirectory();
  }

  void TearDown() override {
    resetInstallDirectory();
    std::filesystem::remove_all(root_);
  }

  // Overwrites the whole file each time, so every call starts tn.conf over.
  void writeConf(const std::string& text) const {
    std::ofstream(configFolder_ + "/tn.conf", std::ios::binary) << text;
  }

  std::string root_;
  std::string configFolder_;
  std::string dataFolder_;

 private:
  // tn_supervisor is listed as well because a test sets it only to show that this variable is not
  // read.
  SavedEnvironment environment_{{"TN_DIR", "TN_SUPERVISOR", "TN_DOMAIN", "TN_PASSWORD_KEY",
                                 "tn_supervisor", "TN_SYSTEM_VERSION", "TN_CONFIG_FOLDER",
                                 "TN_COMMON_DATA_FOLDER"}};
};

TEST_F(ClientConfigTest, WithoutFileOrVariablesEverySettingIsItsDefault) {
  const TnClientConfig config;
  EXPECT_EQ(config.typeCode(), 75);
  EXPECT_TRUE(hostsOf(config).empty());
  EXPECT_EQ(str(config.supervisorText()), "");
  EXPECT_EQ(str(config.domain()), "");
  EXPECT_EQ(str(config.region()), "");
  EXPECT_EQ(str(config.supervisorLogpath()), dataFolder_ + "/logs");
  EXPECT_EQ(str(config.workerLogpath()), dataFolder_ + "/logs");
  EXPECT_EQ(str(config.clientLogpath()), dataFolder_ + "/logs");
  // The template path is <install>/types followed twice by <parent of install>/jobtypes; the tests
  // further down trace the same form for /srv/fromfile/tarn.
  EXPECT_EQ(str(config.workerTemplatePath()),
            "/opt/zem/tarn/types;/opt/zem/jobtypes;/opt/zem/jobtypes");
  EXPECT_EQ(str(config.workerLogmode()), "remote");
  EXPECT_EQ(config.workerPort(), 50011);
  EXPECT_EQ(config.supervisorPort(), 50001);
  EXPECT_EQ(config.supervisorSubPort(), 50002);
  EXPECT_EQ(config.supervisorHttpPort(), 44444);
  EXPECT_EQ(config.clientTimeout(), 600000);
  EXPECT_EQ(config.clientJobFlags(), 8);
  EXPECT_EQ(config.clientFlags(), 0);
  EXPECT_EQ(str(config.installDirectory()), kBuiltInInstallDirectory);
  // Each of these text settings is empty when neither a file nor a variable gives it.
  for (const TnString* text :
       {&config.workerAddress(), &config.workerPathMap(), &config.clientPathMap(),
        &config.clientCluster(), &config.clientHostDomain(), &config.clientAccount(),
        &config.clientRestrictions(), &config.clientDriveMap(), &config.clientPriority(),
        &config.clientMailAddress(), &config.passwordKey()}) {
    EXPECT_EQ(str(*text), "");
  }
}

TEST_F(ClientConfigTest, SupervisorsFromTheVariableSplitAtBlanksAndCommasOnly) {
  // The file's keys are present, but a set TN_SUPERVISOR replaces them all.
  writeConf("supervisor_host = fileA\ntn_supervisor = fileB\n");
  // Only blanks and commas split the list: empty pieces vanish, a tab stays inside one name, and
  // repeated names are all kept.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"alpha, beta", {"alpha", "beta"}},
      {"alpha,,beta", {"alpha", "beta"}},
      {" ,alpha beta, ", {"alpha", "beta"}},
      {"alpha\tbeta", {"alpha\tbeta"}},
      {"alpha:5000 alpha:5000", {"alpha:5000", "alpha:5000"}},
  };
  for (const auto& [text, hosts] : cases) {
    setenv("TN_SUPERVISOR", text, 1);
    const TnClientConfig config;
    EXPECT_EQ(hostsOf(config), hosts) << text;
    // supervisorText keeps the variable's raw text, separators included.
    EXPECT_EQ(str(config.supervisorText()), text);
  }
  setenv("TN_SUPERVISOR", "alpha:5000", 1);
  const TnClientConfig config;
  // The text alpha:5000 is kept whole as the host's text, while port() stays 0 and id() stays -1.
  EXPECT_EQ(config.supervisorsConst().at(0)->port(), 0);
  EXPECT_EQ(config.supervisorsConst().at(0)->id(), -1);
}

TEST_F(ClientConfigTest, SupervisorsFromTheFileJoinBothKeys) {
  writeConf("supervisor_host = \"A B\"\ntn_supervisor = B,C\n");
  // The lowercase variable is ignored, and an empty TN_SUPERVISOR counts as unset, so the file is
  // used.
  setenv("tn_supervisor", "lower", 1);
  setenv("TN_SUPERVISOR", "", 1);
  const TnClientConfig config;
  // supervisor_host's names come first, then tn_supervisor's, with the repeated B kept.
  EXPECT_EQ(hostsOf(config), (std::vector<std::string>{"A", "B", "B", "C"}));
  // supervisorText is the tn_supervisor value when that key exists, and supervisor_host's value
  // otherwise.
  EXPECT_EQ(str(config.supervisorText()), "B,C");

  writeConf("supervisor_host = \"A B\"\n");
  const TnClientConfig hostOnly;
  EXPECT_EQ(str(hostOnly.supervisorText()), "A B");
}

TEST_F(ClientConfigTest, DomainPrefersTheVariableThenTnDomain) {
  // The order of preference is TN_DOMAIN, then tn_domain, then supervisor_domain.
  writeConf("supervisor_domain = plain\n");
  EXPECT_EQ(str(TnClientConfig().domain()), "plain");
  writeConf("supervisor_domain = plain\ntn_domain = farm\ntn_region = east\n");
  EXPECT_EQ(str(TnClientConfig().domain()), "farm");
  EXPECT_EQ(str(TnClientConfig().region()), "east");
  setenv("TN_DOMAIN", "fromenv", 1);
  EXPECT_EQ(str(TnClientConfig().domain()), "fromenv");
}

TEST_F(ClientConfigTest, NumbersFallBackToTheirDefaultsOnlyWhenEmptyOrZero) {
  // abc and an empty value read as 0 and fall back to 600000; -5 is kept, and 42x gives its
  // leading 42.
  const std::pair<const char*, int> timeouts[] = {
      {"0", 600000}, {"abc", 600000}, {"-5", -5}, {"42x", 42}, {"''", 600000}, {"1234", 1234},
  };
  for (const auto& [text, expected] : timeouts) {
    writeConf(std::string("client_timeout = ") + text + "\n");
    EXPECT_EQ(TnClientConfig().clientTimeout(), expected) << text;
  }

  // For job flags a literal 0 stays 0, and only the empty value takes the default 8. An unknown
  // name gives 0; grid alone prints as 4 further down, so grid,elite = 0x204 means elite adds
  // 0x200.
  const std::pair<const char*, int> jobFlags[] = {
      {"0", 0}, {"grid,elite", 0x204}, {"''", 8}, {"nothing_known", 0}, {"16", 16},
  };
  for (const auto& [text, expected] : jobFlags) {
    writeConf(std::string("client_job_flags = ") + text + "\n");
    EXPECT_EQ(TnClientConfig().clientJobFlags(), expected) << text;
  }

  writeConf(
      "client_flags = ssl\nworker_port = 7\nsupervisor_port = 8\n"
      "supervisor_sub_port = 9\nsupervisor_http_port = 10\n");
  const TnClientConfig config;
  // ssl gives 0x40, which print shows as 64.
  EXPECT_EQ(config.clientFlags(), 0x40);
  EXPECT_EQ(config.workerPort(), 7);
  EXPECT_EQ(config.supervisorPort(), 8);
  EXPECT_EQ(config.supervisorSubPort(), 9);
  EXPECT_EQ(config.supervisorHttpPort(), 10);
}

// The text is kept as set; the cipher checks it when it encrypts.
TEST_F(ClientConfigTest, PasswordKeyPrefersTheVariableThenTheFile) {
  writeConf("tn_password_key = 0000c353:abc\n");
  EXPECT_EQ(str(TnClientConfig().passwordKey()), "0000c353:abc");
  setenv("TN_PASSWORD_KEY", "00010001:def", 1);
  EXPECT_EQ(str(TnClientConfig().passwordKey()), "00010001:def");
  // An empty variable counts as unset, so the file's key applies again.
  setenv("TN_PASSWORD_KEY", "", 1);
  EXPECT_EQ(str(TnClientConfig().passwordKey()), "0000c353:abc");
}

TEST_F(ClientConfigTest, OnlyTheNamedVariablesOverrideTheFile) {
  writeConf("worker_port = 123\nclient_logpath = /logs/client\n");
  setenv("WORKER_PORT", "999", 1);
  setenv("worker_port", "999", 1);
  const TnClientConfig config;
  // These two are not in the saved list, so they are unset right after use; the object has already
  // read its settings by then.
  unsetenv("WORKER_PORT");
  unsetenv("worker_port");
  EXPECT_EQ(config.workerPort(), 123);
  EXPECT_EQ(str(config.clientLogpath()), "/logs/client");
}

TEST_F(ClientConfigTest, InstallDirectoryFollowsItsSourcesByPriority) {
  writeConf("tn_directory = /srv/fromfile/tarn\n");
  const TnClientConfig fromFile;
  EXPECT_EQ(str(fromFile.installDirectory()), "/srv/fromfile/tarn");
  EXPECT_EQ(str(fromFile.workerTemplatePath()),
            "/srv/fromfile/tarn/types;/srv/fromfile/jobtypes;/srv/fromfile/jobtypes");

  setenv("TN_DIR", "/srv/fromenv/tarn", 1);
  const TnClientConfig fromEnvironment;
  EXPECT_EQ(str(fromEnvironment.installDirectory()), "/srv/fromenv/tarn");
  EXPECT_EQ(str(fromEnvironment.workerTemplatePath()),
            "/srv/fromenv/tarn/types;/srv/fromenv/jobtypes;/srv/fromenv/jobtypes");

  // The first TN_DIR stays for good; neither a later one nor the file replaces it.
  setenv("TN_DIR", "/srv/later/tarn", 1);
  writeConf("tn_directory = /srv/otherfile/tarn\n");
  EXPECT_EQ(str(TnClientConfig().installDirectory()), "/srv/fromenv/tarn");

  // In the older layout the log folders lie under the installation directory.
  setenv("TN_SYSTEM_VERSION", "5", 1);
  const TnClientConfig older;
  EXPECT_EQ(str(older.supervisorLogpath()), "/srv/fromenv/tarn/logs");
  EXPECT_EQ(str(older.workerLogpath()), configFolder_ + "/Temp");
}

// A relative folder would move with the current folder: it is refused with an error line, and
// the sources below it stay in force. Once refused, it takes no priority.
TEST_F(ClientConfigTest, RelativeInstallDirectoriesAreRefused) {
  setenv("TN_DIR", "tarn", 1);
  writeConf("tn_directory = /srv/fromfile/tarn\n");
  testing::internal::CaptureStdout();
  const TnClientConfig relativeVariable;
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: TN_DIR is not an absolute path and is ignored: tarn\n");
  // The refused variable is passed over, and the file's absolute tn_directory is used instead.
  EXPECT_EQ(str(relativeVariable.installDirectory()), "/srv/fromfile/tarn");

  // The reset clears the directory kept from the refused attempt, so the relative key below is
  // tried on its own.
  resetInstallDirectory();
  unsetenv("TN_DIR");
  writeConf("tn_directory = ../tarn\n");
  testing::internal::CaptureStdout();
  const TnClientConfig relativeKey;
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: tn_directory is not an absolute path and is ignored: ../tarn\n");
  // Both sources refused leaves the built-in /opt/zem/tarn, with its template path derived the
  // usual way.
  EXPECT_EQ(str(relativeKey.installDirectory()), "/opt/zem/tarn");
  EXPECT_EQ(str(relativeKey.workerTemplatePath()),
            "/opt/zem/tarn/types;/opt/zem/jobtypes;/opt/zem/jobtypes");

  // An absolute TN_DIR is still taken after the earlier refusal, because the refused value was
  // never kept.
  setenv("TN_DIR", "/srv/fromenv/tarn", 1);
  EXPECT_EQ(str(TnClientConfig().installDirectory()), "/srv/fromenv/tarn");
}

TEST_F(ClientConfigTest, EachObjectReadsTheFileAfresh) {
  writeConf("tn_region = one\n");
  const TnClientConfig first;
  writeConf("tn_region = two\n");
  const TnClientConfig second;
  // With the file gone, the third object finds no tn_region and gives an empty region; the first
  // two objects keep what they read.
  std::filesystem::remove(configFolder_ + "/tn.conf");
  const TnClientConfig third;
  EXPECT_EQ(str(first.region()), "one");
  EXPECT_EQ(str(second.region()), "two");
  EXPECT_EQ(str(third.region()), "");
}

// A file read before is kept while it is unchanged; an edit that keeps the file's size and
// modification time must still show, and so must a file that went.
TEST_F(ClientConfigTest, AKeptFileStillGivesEveryEditAtOnce) {
  const struct {
    const char* name;
    void (*edit)(const std::string& path);
    const char* region;
  } edits[] = {
      {"rewritten",
       [](const std::string& path) { rewriteKeepingStamps(path, "tn_region = two\n"); }, "two"},
      {"replaced", [](const std::string& path) { replaceKeepingStamps(path, "tn_region = two\n"); },
       "two"},
      {"removed", [](const std::string& path) { std::filesystem::remove(path); }, ""},
  };
  // Each edit gets its own folder and file, so reading one cannot reuse the file another edit
  // changed.
  for (const auto& e : edits) {
    std::filesystem::create_directories(root_ + "/" + e.name);
    std::ofstream(root_ + "/" + e.name + "/tn.conf") << "tn_region = one\n";
  }
  waitForStampsToSettle();
  for (const auto& e : edits) {
    setenv("TN_CONFIG_FOLDER", (root_ + "/" + e.name).c_str(), 1);
    // Read twice before the edit, so the second read may come from the kept copy that the edit
    // must then invalidate.
    EXPECT_EQ(str(TnClientConfig().region()), "one") << e.name;
    EXPECT_EQ(str(TnClientConfig().region()), "one") << e.name;
    e.edit(root_ + "/" + e.name + "/tn.conf");
    EXPECT_EQ(str(TnClientConfig().region()), e.region) << e.name;
  }
}

TEST_F(ClientConfigTest, AddSupervisorSkipsListedTextsAndNull) {
  setenv("TN_SUPERVISOR", "alpha beta:80", 1);
  TnClientConfig config;
  // A null pointer adds nothing, and alpha and beta:80 are skipped as texts already listed from
  // TN_SUPERVISOR. alpha:81 is added, since the port makes its text new.
  config.addSupervisor(nullptr);
  config.addSupervisor(new TnHostName("alpha"));
  config.addSupervisor(new TnHostName("beta", 80));
  config.addSupervisor(new TnHostName("gamma", 81));
  config.addSupervisor(new TnHostName("alpha", 81));
  EXPECT_EQ(hostsOf(config),
            (std::vector<std::string>{"alpha", "beta:80", "gamma:81", "alpha:81"}));
  // Both alpha and delta are appended, taking the count from 4 to 6, and the raw text is recorded
  // as supervisorText.
  config.setSupervisors("alpha delta");
  EXPECT_EQ(hostsOf(config).size(), 6u);
  EXPECT_EQ(str(config.supervisorText()), "alpha delta");
  EXPECT_EQ(config.supervisors().count(), 6);
}

TEST_F(ClientConfigTest, PrintWritesEverySettingWithDriveMapPasswordsMasked) {
  writeConf(
      "tn_supervisor = \"s1 s2\"\n"
      "tn_domain = farm\n"
      "tn_region = east\n"
      "tn_password_key = 0000c353:abc\n"
      "supervisor_port = 6000\n"
      "supervisor_http_port = 6001\n"
      "worker_address = 10.0.0.9\n"
      "worker_logmode = local\n"
      "worker_path_map = '/wmap'\n"
      "client_cluster = /render\n"
      "client_host_domain = studio\n"
      "client_account = ann\n"
      "client_restrictions = '/proj'\n"
      "client_drive_map = {Z:|ann:secret@\\\\files\\projects\nY:|\\\\plain}\n"
      "client_mail_address = ann@studio\n"
      "client_priority = 50\n"
      "client_path_map = '/cmap'\n"
      "client_flags = ssl\n"
      "client_job_flags = grid\n"
      "client_timeout = 30000\n");
  const TnClientConfig config;
  // The braces let the value run over two lines, and the newline between the two mappings is kept
  // in the value.
  EXPECT_EQ(str(config.clientDriveMap()), "Z:|ann:secret@\\\\files\\projects\nY:|\\\\plain");
  EXPECT_TRUE(config.clientDriveMap().isSecure());

  testing::internal::CaptureStdout();
  config.print();
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string logs = dataFolder_ + "/logs";
  // Quotes are stripped from values, supervisor_http_port is not printed, and client_logpath
  // prints empty even though both other log paths show the data folder's logs.
  EXPECT_EQ(printed,
            "tn_supervisor(s) total: 2\n"
            "tn_supervisor: s1\n"
            "tn_supervisor: s2\n"
            "tn_domain: farm\n"
            "tn_region: east\n"
            "tn_password_key: 0000c353:abc\n"
            "supervisor_port: 6000\n"
            "supervisor_sub_port: 50002\n"
            "supervisor_logpath: " +
                logs +
                "\n"
                "worker_address: 10.0.0.9\n"
                "worker_logmode: local\n"
                "worker_logpath: " +
                logs +
                "\n"
                "worker_template_path: /opt/zem/tarn/types;/opt/zem/jobtypes;/opt/zem/jobtypes\n"
                "worker_path_map: /wmap\n"
                "worker_port: 50011\n"
                "client_logpath: \n"
                "client_path_map: /cmap\n"
                "client_cluster: /render\n"
                "client_host_domain: studio\n"
                "client_account: ann\n"
                "client_restrictions: /proj\n"
                "client_drive_map: Z:|ann:****@\\\\files\\projects\nY:|\\\\plain\n"
                "client_mail_address: ann@studio\n"
                "client_priority: 50\n"
                "client_flags: 64\n"
                "client_job_flags: 4\n"
                "client_timeout: 30000\n");
  // The password appears nowhere in the output; print shows **** in its place.
  EXPECT_EQ(printed.find("secret"), std::string::npos);
}

}  // namespace

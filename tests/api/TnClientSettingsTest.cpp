#include "api/TnClientSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "api/TnConfigFiles.h"
#include "api/TnLastError.h"
#include "api/TnLocalIdentity.h"
#include "api/TnPasswordPrompt.h"
#include "api/TnTreePrint.h"
#include "config/TnDefaults.h"
#include "config/TnHostName.h"
#include "core/TnFiles.h"
#include "core/TnSecureString.h"
#include "net/TnClientIdentity.h"
#include "platform/PlatformConsole.h"
#include "platform/PlatformExit.h"
#include "support/TnApiWorld.h"
#include "support/TnFileModes.h"
#include "support/TnFreedBytesWatch.h"
#include "support/TnLiveBytesScan.h"

namespace {

class ClientSettingsTest : public ApiWorld {};

TEST_F(ClientSettingsTest, TimeOutOverrideAndConfiguredTimeOut) {
  EXPECT_EQ(clientTimeout(), 600000);
  writeConfig("client_timeout = 1234\n");
  EXPECT_EQ(clientTimeout(), 1234);
  setClientTimeout(50);
  EXPECT_EQ(clientTimeout(), 50);
  for (const int back : {0, -5}) {
    setClientTimeout(back);
    EXPECT_EQ(clientTimeout(), 1234) << back;
  }
}

TEST_F(ClientSettingsTest, SupervisorHostKeepsItsSecureFlag) {
  TnString host("127.0.0.9");
  host.setSecure(true);
  setSupervisorHost(host);
  EXPECT_EQ(str(supervisorHost()), "127.0.0.9");
  EXPECT_TRUE(supervisorHost().isSecure());
  setSupervisorHost(TnString());
  EXPECT_EQ(supervisorHost().length(), 0);
  EXPECT_FALSE(supervisorHost().isSecure());
}

TEST(TreePrint, NamedChildrenListsAndEmptyTexts) {
  EXPECT_EQ(str(textToTreePrint(tn("(r=(a=1)(b=(=x)(=y)))"))), "\na: 1\nb: \n   0: x\n   1: y\n");
  EXPECT_EQ(str(textToTreePrint(TnString())), "\n");
  EXPECT_EQ(str(prettyPrintTree(nullptr, 3)), "\n");
  EXPECT_EQ(str(textToTreeValue(TnString())), "");
  EXPECT_NE(str(textToTreeValue(tn("(r=(a=1))"))).find('a'), std::string::npos);
}

class PasswordPromptTest : public testing::Test {
 protected:
  void TearDown() override { setPlatformConsoleForTest(nullptr); }

  std::string typed(const std::string& input, std::string* shown = nullptr) {
    console_ = PlatformTestConsole{};
    console_.input = input;
    setPlatformConsoleForTest(&console_);
    testing::internal::CaptureStdout();
    const TnString password = readPassword("Password:");
    const std::string out = testing::internal::GetCapturedStdout();
    if (shown != nullptr) *shown = out;
    EXPECT_TRUE(password.isSecure());
    return str(password);
  }

  PlatformTestConsole console_;
};

TEST_F(PasswordPromptTest, EndsAtLineEndOrEndOfInputAndRestoresEcho) {
  const struct {
    std::string input;
    std::string password;
  } cases[] = {
      {"secret\rrest", "secret"},
      {"secret\nrest", "secret"},
      {"no line end", "no line end"},
      {"", ""},
      {"a\bb\n", "a\bb"},
      {std::string("n\0ul\n", 5), std::string("n\0ul", 4)},
  };
  for (const auto& c : cases) {
    std::string shown;
    EXPECT_EQ(typed(c.input, &shown), c.password);
    EXPECT_EQ(shown, "Password:\n");
    EXPECT_EQ(console_.echoOffCount, 1);
    EXPECT_TRUE(console_.echo);
  }
  // A console whose echo was off stays so.
  console_ = PlatformTestConsole{};
  console_.echo = false;
  console_.input = "x\n";
  setPlatformConsoleForTest(&console_);
  EXPECT_EQ(str(readPassword(nullptr)), "x");
  EXPECT_FALSE(console_.echo);
}

TEST_F(ClientSettingsTest, ConfigurationFilesReadAndRewritten) {
  writeConfig("# the farm\nclient_cluster = /a\nclient_account = old\n");
  TnConfig changed;
  changed.setValue(tn("client_account"), tn("with blank \"quoted\" {x"));
  changed.setValue(tn("client_priority"), tn("12"));
  // A shared file stays readable by every user's client until a drive map names a password;
  // from then on the file is its owner's alone, and stays so.
  const std::string path = str(configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE));
  chmod(path.c_str(), 0644);
  const auto saveUnderUmask = [&](const TnConfig& config) {
    const ScopedUmask mask(022);
    return saveClientConfigFile(config);
  };
  ASSERT_TRUE(saveUnderUmask(changed));
  EXPECT_EQ(permissionsOf(path), 0644u);
  TnConfig withPassword = changed;
  withPassword.setValue(tn("client_drive_map"), tn("Z:|ann:secret@//files/share"));
  ASSERT_TRUE(saveUnderUmask(withPassword));
  EXPECT_EQ(permissionsOf(path), 0600u);
  ASSERT_TRUE(saveUnderUmask(changed));
  EXPECT_EQ(permissionsOf(path), 0600u);

  const TnConfig reread(configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE));
  ASSERT_TRUE(reread.isLoaded());
  EXPECT_EQ(str(reread.value(tn("client_account"))), "with blank \"quoted\" {x");
  EXPECT_EQ(str(reread.value(tn("client_priority"))), "12");

  TnConfig worker;
  EXPECT_TRUE(loadWorkerConfigFile(worker));
  EXPECT_TRUE(worker.isLoaded());
  EXPECT_EQ(str(worker.value(tn("client_priority"))), "12");

  setenv("TN_CONFIG_FOLDER", folder_.at("missing").c_str(), 1);
  TnConfig none;
  EXPECT_TRUE(loadWorkerConfigFile(none));
  EXPECT_FALSE(none.isLoaded());
  EXPECT_FALSE(saveClientConfigFile(changed));
}

// The merge built tn.conf's text in plain strings and left the drive map's password in a freed
// block and in one still held. Every buffer of the merge is wiped now: the new setting's, and
// those of the old lines kept or commented out.
TEST_F(ClientSettingsTest, SavingADriveMapPasswordLeavesNoCopy) {
  if (!FreedBytesWatch::available() || !LiveBytesScan::available()) {
    GTEST_SKIP() << "needs the address sanitizer's allocator hooks";
  }
  constexpr char kSecret[] = "drive-map-secret-6174";
  // Not a string of the test's own: no block the test holds may keep the password.
  constexpr char kMapping[] = "Z:|ann:drive-map-secret-6174@//files/share";
  writeConfig(std::string("# the farm\nclient_drive_map = ") + kMapping +
              "\nlegacy_map = {Y:|bob:" + kSecret +
              "@//old/share\nX:|eve@//x}\n#client_mail = ann:" + kSecret + "@mail\n");
  {
    FreedBytesWatch watch(kSecret);
    {
      TnConfig config;
      config.setValue(tn("client_drive_map"),
                      TnSecureString(kMapping, static_cast<int32_t>(sizeof kMapping - 1)));
      config.setValue(tn("client_account"), tn("renders"));
      ASSERT_TRUE(saveClientConfigFile(config));
    }
    EXPECT_FALSE(watch.sawNeedle());
  }
  EXPECT_EQ(LiveBytesScan::blocksHolding(kSecret), 0);
  const std::string saved = str(readFile(configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE)));
  EXPECT_NE(saved.find(std::string("client_drive_map = ") + kMapping + "\n"), std::string::npos);
  EXPECT_NE(saved.find("#legacy_map = {Y:|bob:"), std::string::npos);
}

// The mode followed the new settings, not the text written: a shared tn.conf whose kept lines
// named a drive-map password stayed readable by all after a save without a drive map. A name
// with a blank inside, which the reader takes as client_drive_map, went unnoticed, and so did a
// drive map inside another one's value, escaped there, or after a section header over two lines.
TEST_F(ClientSettingsTest, AKeptLineNamingAPasswordMakesTheFilePrivate) {
  const struct {
    const char* lines;
    unsigned mode;
  } cases[] = {
      {"client_drive_map = Z:|ann:pw@//files/share\n", 0600},
      {"# client_drive_map = Z:|ann:pw@//files/share\n", 0600},
      {"#client_drive _map = Z:|ann:pw@//files/share\n", 0600},
      {"#client_drive_map = {Y:|bob@//t\nZ:|ann:pw@//files/share}\n", 0600},
      {"client_cluster = /a # client_drive_map = \"Z:|ann:pw@//s\"\n", 0600},
      {"#client_drive_map = X|u@s,client_drive_map=Z:|ann:pw@//files/share\n", 0600},
      {"client_drive_map = X|u@s,client_drive_map=Z:|ann:pw@//files/share\n", 0600},
      {"#client_drive_map = {\n#Y:|bob@//t  client_drive_map = {Z:|ann:pw@//files/share}\n#}\n",
       0600},
      {"#client_drive_map = {\n#client_drive_map = \\\"Z:|ann:pw\\x40//files/share\"\n#}\n", 0600},
      {"#[old\n#maps] client_drive _map = Z:|ann:pw@//files/share\n", 0600},
      {"client_drive_map = Z:|ann@//files/share\n", 0644},
      {"client_mail_address = ann:pw@mail\n", 0644},
  };
  TnConfig changed;
  changed.setValue(tn("client_account"), tn("renders"));
  const std::string path = str(configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE));
  for (const auto& c : cases) {
    writeConfig(std::string("# the farm\n") + c.lines);
    chmod(path.c_str(), 0644);
    const ScopedUmask mask(022);
    ASSERT_TRUE(saveClientConfigFile(changed)) << c.lines;
    EXPECT_EQ(permissionsOf(path), c.mode) << c.lines;
  }
}

// A save reported success and was lost: the merge kept, as it stood, a line from which the
// reader takes the setting (after a note cut short by '#', after a section header), so the file
// read back with the old value.
TEST_F(ClientSettingsTest, ASavedSettingReadsBackAsSaved) {
  const std::string lines[] = {
      "Changed 2026-03-01. #client_mail = old@studio\n",
      "[mail.old] client_mail = b@x\n",
  };
  TnConfig changed;
  changed.setValue(tn("client_mail"), tn("new@studio"));
  for (const std::string& line : lines) {
    writeConfig("client_mail = render@studio\n" + line);
    ASSERT_TRUE(saveClientConfigFile(changed)) << line;
    const TnConfig reread(configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE));
    EXPECT_EQ(str(reread.value(tn("client_mail"))), "new@studio") << line;
    EXPECT_EQ(reread.count(), 1) << line;
    const std::string saved = str(readFile(configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE)));
    EXPECT_NE(saved.find("#" + line), std::string::npos) << saved;
  }
}

// A copy of an option's own line was dropped: the merge kept the first line that already was
// the option's line and wrote nothing for the copies after it, so the setting under the second
// section header was lost. A later copy is commented out, and a second save changes nothing.
TEST_F(ClientSettingsTest, ASaveKeepsEveryCopyOfAnOptionsLine) {
  std::string copies;
  std::string copiesSaved = "MAIL = a@x\n";
  for (int i = 0; i < 200; ++i) copies += "MAIL = a@x\n";
  for (int i = 1; i < 200; ++i) copiesSaved += "#MAIL = a@x\n";
  const struct {
    std::string old;
    std::string saved;
  } cases[] = {
      {"# render nodes\n[render]\nMAIL = a@x\n# workstations\n[desk]\nMAIL = a@x\n",
       "# render nodes\n[render]\nMAIL = a@x\n# workstations\n[desk]\n#MAIL = a@x\n"},
      {copies, copiesSaved},
  };
  TnConfig mail;
  mail.setValue(tn("MAIL"), tn("a@x"));
  const TnString path = configDefaultString(TN_CONFIG_CLIENT_CONFIG_FILE);
  for (const auto& c : cases) {
    writeConfig(c.old);
    for (int save = 0; save < 2; ++save) {
      ASSERT_TRUE(saveClientConfigFile(mail)) << c.old;
      EXPECT_EQ(str(readFile(path)), c.saved) << save;
      const TnConfig reread(path);
      EXPECT_EQ(reread.count(), 1) << c.saved;
      EXPECT_EQ(str(reread.value(tn("MAIL"))), "a@x") << c.saved;
    }
  }
}

TEST_F(ClientSettingsTest, NamesVersionAndInstallDirectory) {
  EXPECT_EQ(userName(), currentUserName());
  EXPECT_EQ(domainName(), currentDomainName());
  EXPECT_GT(localHostName().length(), 0);

  TnString text;
  version(text);
  EXPECT_EQ(str(text), "5.3-0");

  resetInstallDirectory();
  setInstallDirectoryFromPath(tn("tool"), 3);
  EXPECT_EQ(str(installDirectory()), kBuiltInInstallDirectory);
  resetInstallDirectory();
  setInstallDirectoryFromPath(tn("/opt/first/bin/tool"), 2);
  setInstallDirectoryFromPath(tn("/opt/second/bin/tool"), 2);
  EXPECT_EQ(str(installDirectory()), "/opt/first/");
  resetInstallDirectory();
}

TEST_F(ClientSettingsTest, SleepGoesThroughTheSleepSeam) {
  apiSleepSeconds(3);
  EXPECT_EQ(sleeps_, std::vector<int64_t>{3000});
}

struct ProcessExit {
  int status;
};

TEST(ExitSeam, TestsCatchTheExitsOfTheLibrary) {
  setPlatformExitHandlerForTest([](int status) { throw ProcessExit{status}; });
  try {
    fatalErrorCode(7);
    ADD_FAILURE() << "no exit";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  setPlatformExitHandlerForTest(nullptr);
}

}  // namespace

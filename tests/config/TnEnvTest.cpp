/*
 * Tests for TnEnv, a record of umask, working folder, drive mappings and ordered variable pairs.
 * It can capture these from the process and a fed drive table, apply variables back to the
 * process, and write and read a line text with escapes for anything a plain line would lose. Drive
 * mappings split into user, password and share, are marked secure, and are masked in log text. The
 * tests also cover the binary and tagged text forms, copies, linear reading time, and lists of
 * names and values that do not pair up. ProcessState puts the touched variables and the drive
 * table back after each test that changes them.
 */
#include "config/TnEnv.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformEnv.h"
#include "support/TnAwkwardTexts.h"
#include "support/TnFormTesting.h"
#include "support/TnSavedEnvironment.h"
#include "support/TnTempFolder.h"

namespace {

using Drive = PlatformDriveEntry;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Maps = std::map<std::string, std::string>;

// Pairs keys and values by index, keeping their order and any duplicate names, which a map would
// lose.
Pairs variablesOf(const TnEnv& env) {
  Pairs pairs;
  for (int i = 0; i < env.keys().count(); ++i) {
    pairs.emplace_back(str(*env.keys().at(i)), str(*env.values().at(i)));
  }
  return pairs;
}

// Asks for the drive names, then each mapping; the map ignores their order.
Maps mapsOf(const TnEnv& env) {
  TnStringList drives;
  env.driveList(drives);
  Maps maps;
  for (int i = 0; i < drives.count(); ++i)
    maps[str(*drives.at(i))] = str(env.driveMap(*drives.at(i)));
  return maps;
}

TnEnv parsed(const std::string& text) {
  TnEnv env;
  env.parseText(tn(text));
  return env;
}

// Restores the named variables of the process environment, and the fed drive table, at the end.
class ProcessState {
 public:
  // SavedEnvironment keeps the named variables, and the destructor empties the fed drive table so
  // later tests see none.
  explicit ProcessState(std::vector<std::string> names) : environment_(std::move(names)) {}
  ~ProcessState() { setPlatformDrivesForTest({}); }

 private:
  SavedEnvironment environment_;
};

// The value keeps its '=', names are matched by case (so "TNENV_TEST_PATH" is not found), a
// missing name gives "", a second capture adds no duplicates, and the umask set before capturing
// stays.
TEST(TnEnvCapture, TakesVariablesExactlyAndOnceAndTheWorkingFolder) {
  ProcessState state({"TNENV_TEST_A", "TNENV_TEST_Path", "TNENV_TEST_EMPTYISH"});
  setenv("TNENV_TEST_A", "one=two", 1);
  setenv("TNENV_TEST_Path", "/bin", 1);
  setenv("TNENV_TEST_EMPTYISH", "", 1);
  TempFolder folder;
  // The old working folder is restored before any check, so a failing check cannot leave the
  // process in a folder about to be deleted.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());

  TnEnv env;
  env.setUmask(18);
  env.captureProcess();
  env.captureProcess();
  std::filesystem::current_path(previous);

  EXPECT_EQ(str(env.value("TNENV_TEST_A")), "one=two");
  EXPECT_EQ(str(env.value("TNENV_TEST_Path")), "/bin");
  EXPECT_EQ(str(env.value("TNENV_TEST_PATH")), "");
  EXPECT_EQ(str(env.value("TNENV_TEST_MISSING")), "");
  EXPECT_EQ(str(env.cwd()), folder.path());
  EXPECT_EQ(env.umask(), 18);
  int seen = 0;
  for (const auto& [name, value] : variablesOf(env)) seen += name == "TNENV_TEST_A" ? 1 : 0;
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(env.keys().count(), env.values().count());
  // Every captured pair must match what the process environment reports for that name.
  for (const auto& [name, value] : variablesOf(env)) {
    EXPECT_EQ(str(processEnvironmentValue(tn(name))), value) << name;
  }
}

TEST(TnEnvCapture, AFailedWorkingFolderQueryKeepsTheOldOne) {
  const auto previous = std::filesystem::current_path();
  {
    TempFolder folder;
    std::filesystem::current_path(folder.path());
  }
  TnEnv env;
  env.setCwd("/kept");
  env.captureProcess();
  std::filesystem::current_path(previous);
  EXPECT_EQ(str(env.cwd()), "/kept");
}

TEST(TnEnvCapture, TakesSharesAndSubstitutedFoldersFromTheDriveTable) {
  ProcessState state({});
  setPlatformDrivesForTest({
      {'Z' - 'A', Drive::Kind::kNetworkShare, true, "\\\\files\\projects"},
      {'Y' - 'A', Drive::Kind::kNetworkShare, false, "\\\\unreadable"},
      {'S' - 'A', Drive::Kind::kDevice, true, "\\??\\C:\\work\\shot"},
      {'C' - 'A', Drive::Kind::kDevice, true, "\\Device\\HarddiskVolume1"},
      {'D' - 'A', Drive::Kind::kDevice, false, "\\??\\C:\\gone"},
      {'E' - 'A', Drive::Kind::kDevice, true, "\\??\\"},
      {'F' - 'A', Drive::Kind::kDevice, true, "\\??\\x"},
      {'G' - 'A', Drive::Kind::kDevice, true, "X??"},
      {31, Drive::Kind::kNetworkShare, true, "\\\\high"},
      {32, Drive::Kind::kNetworkShare, true, "\\\\out-of-range"},
  });
  // The mask has a bit for every entry below 32, readable or not, of either kind.
  EXPECT_EQ(platformDriveMask(), (1u << 25) | (1u << 24) | (1u << 18) | (1u << 2) | (1u << 3) |
                                     (1u << 4) | (1u << 5) | (1u << 6) | (1u << 31));

  TnEnv env;
  env.setDriveMap("S:", "replaced");
  env.setDriveMap("Q:", "kept");
  env.captureProcess();
  // The captured "S:" replaces the mapping set before, while "Q:", which is absent from the table,
  // is kept.
  EXPECT_EQ(mapsOf(env), (Maps{{"Z:", "\\\\files\\projects"},
                               {"S:", "C:\\work\\shot"},
                               {"F:", "x"},
                               {"`:", "\\\\high"},
                               {"Q:", "kept"}}));

  setPlatformDrivesForTest({});
  EXPECT_EQ(platformDriveMask(), 0u);
  TnEnv plain;
  plain.captureProcess();
  EXPECT_EQ(plain.driveMapCount(), 0);
}

// Setting a variable reaches both getenv and processEnvironmentValue, which finds only the exact
// name, without prefixes or other letter case.
TEST(TnEnvApply, SetsAndRemovesProcessVariables) {
  ProcessState state({"TNENV_TEST_SET", "TNENV_TEST_X"});
  EXPECT_TRUE(TnEnv::applyVariable("TNENV_TEST_SET", "a b=c"));
  EXPECT_STREQ(getenv("TNENV_TEST_SET"), "a b=c");
  EXPECT_EQ(str(processEnvironmentValue("TNENV_TEST_SET")), "a b=c");
  EXPECT_EQ(str(processEnvironmentValue("TNENV_TEST_SE")), "");
  EXPECT_EQ(str(processEnvironmentValue("tnenv_test_set")), "");

  // An empty value removes the variable instead of setting it empty.
  EXPECT_TRUE(TnEnv::applyVariable("TNENV_TEST_SET", ""));
  EXPECT_EQ(getenv("TNENV_TEST_SET"), nullptr);
  // The name ends at its first '=', as in "name=value" handed to the system whole.
  EXPECT_TRUE(TnEnv::applyVariable("TNENV_TEST_X=y", "z"));
  EXPECT_STREQ(getenv("TNENV_TEST_X"), "y=z");
  // An empty name and a name starting with '=' are refused.
  EXPECT_FALSE(TnEnv::applyVariable("", "v"));
  EXPECT_FALSE(TnEnv::applyVariable("=lead", "v"));
}

TEST(TnEnvApply, ReadsTheFileCreationMaskWithoutChangingIt) {
  // umask sets a mask and returns the old one; 027 is octal.
  const mode_t previous = umask(027);
  EXPECT_EQ(platformFileCreationMask(), 027u);
  EXPECT_EQ(platformFileCreationMask(), 027u);
  // Putting the old mask back returns 027, which shows the two reads did not change it.
  EXPECT_EQ(umask(previous), 027u);
}

TEST(TnEnvVariables, SetValueReplacesTheFirstOrAppends) {
  // The first "umask=" and "cwd=" lines are fields, so only A, B and A are variables.
  TnEnv env = parsed("umask=0\ncwd=\nA=1\nB=2\nA=3");
  env.setValue("A", "x");
  env.setValue("C", "y");
  // setValue changes only the first A and appends C at the end.
  EXPECT_EQ(variablesOf(env), (Pairs{{"A", "x"}, {"B", "2"}, {"A", "3"}, {"C", "y"}}));
  EXPECT_EQ(str(env.value("A")), "x");
  env.clearVariables();
  EXPECT_EQ(env.keys().count(), 0);
  EXPECT_EQ(env.values().count(), 0);
}

TEST(TnEnvText, WritesFiveLinesAndReadsThemBack) {
  TnEnv env;
  // setUmask returns the env, so the setters chain.
  env.setUmask(18).setCwd("/home/ann/shot");
  env.setDriveMap("Z:", "ann:secret@\\\\files\\projects");
  env.setValue("PATH", "/usr/bin");
  env.setValue("EMPTY", "");
  const std::string text = str(env.text());
  // The umask is written in decimal, each map gets a "drivemap=drive|mapping" line, variables
  // follow in order, and no line break ends the text.
  EXPECT_EQ(text,
            "umask=18\ncwd=/home/ann/shot\ndrivemap=Z:|ann:secret@\\\\files\\projects\n"
            "PATH=/usr/bin\nEMPTY=");
  // The text holds a drive mapping with a password, so it is marked secure.
  EXPECT_TRUE(env.text().isSecure());

  const TnEnv back = parsed(text);
  EXPECT_EQ(back.umask(), 18);
  EXPECT_EQ(str(back.cwd()), "/home/ann/shot");
  EXPECT_EQ(mapsOf(back), mapsOf(env));
  EXPECT_EQ(variablesOf(back), variablesOf(env));
  EXPECT_EQ(str(back.text()), text);

  // An empty env still writes its umask and cwd lines.
  EXPECT_EQ(str(TnEnv().text()), "umask=0\ncwd=");
}

// Expected umask, cwd, drive maps and ordered variables for one text.
struct ParseCase {
  const char* what;
  std::string text;
  int umask;
  std::string cwd;
  Maps maps;
  Pairs variables;
};

// The cases show several rules. Only the first umask and cwd lines are fields. A name runs on to
// the next '=', across lines. An empty plain name ends the reading. A backslash-quoted field may
// hold escapes such as \n and \x7D, and the text after its closing quote is added to it. An
// escaped name is always a variable.
TEST(TnEnvText, ReadsLinesByTheirRules) {
  const ParseCase cases[] = {
      {"later umask and cwd lines are variables",
       "umask=7\ncwd=/a\numask=9\ncwd=/b",
       7,
       "/a",
       {},
       {{"umask", "9"}, {"cwd", "/b"}}},
      {"umask read as by atoi", "umask=18abc", 18, "", {}, {}},
      {"a line without '=' joins the next name",
       "A=1\nnoequals\nB=2",
       0,
       "",
       {},
       {{"A", "1"}, {"noequals\nB", "2"}}},
      {"an empty name stops reading", "A=1\n=x\nB=2", 0, "", {}, {{"A", "1"}}},
      {"a trailing name gets an empty value", "A=1\ntail", 0, "", {}, {{"A", "1"}, {"tail", ""}}},
      {"a final line break adds nothing", "A=1\n", 0, "", {}, {{"A", "1"}}},
      {"value keeps its '=' and CR", "A=b=c\r\n", 0, "", {}, {{"A", "b=c\r"}}},
      {"drive map stops at the next '|'", "drivemap=Z:|share|rest", 0, "", {{"Z:", "share"}}, {}},
      {"drive map without '|' maps the drive to nothing", "drivemap=Z:", 0, "", {{"Z:", ""}}, {}},
      {"every drivemap line counts", "drivemap=Y:|a\ndrivemap=Y:|b", 0, "", {{"Y:", "b"}}, {}},
      {"empty text", "", 0, "", {}, {}},
      {"only '='", "=", 0, "", {}, {}},
      {"only a line break", "\n", 0, "", {}, {{"\n", ""}}},
      {"empty value at the end", "A=", 0, "", {}, {{"A", ""}}},
      {"an escaped name always names a variable",
       "\\\"umask\"=1\n\\\"cwd\"=/c\n\\\"drivemap\"=Z:|s\numask=2",
       2,
       "",
       {},
       {{"umask", "1"}, {"cwd", "/c"}, {"drivemap", "Z:|s"}}},
      {"an escaped empty name does not stop reading",
       "\\\"\"=x\nB=2",
       0,
       "",
       {},
       {{"", "x"}, {"B", "2"}}},
      {"escaped fields, and what follows one up to its end",
       "cwd=\\\"/a\\nb\"c\ndrivemap=\\\"Z\"1|\\\"u:p|w@s\"x|rest\nA=\\\"1\\x7D\"2\n\\\"N\\\"\"M=3",
       0,
       "/a\nbc",
       {{"Z1", "u:p|w@sx"}},
       {{"A", "1}2"}, {"N\"M", "3"}}},
      {"an unclosed escaped value ends at its line",
       "A=\\\"open\nB=2",
       0,
       "",
       {},
       {{"A", "open"}, {"B", "2"}}},
      {"an unclosed escaped name runs on to its '='", "\\\"ab\ncd=1", 0, "", {}, {{"ab\ncd", "1"}}},
  };
  // Each field is checked on its own, so a failure shows which part went wrong.
  for (const auto& c : cases) {
    const TnEnv env = parsed(c.text);
    EXPECT_EQ(env.umask(), c.umask) << c.what;
    EXPECT_EQ(str(env.cwd()), c.cwd) << c.what;
    EXPECT_EQ(mapsOf(env), c.maps) << c.what;
    EXPECT_EQ(variablesOf(env), c.variables) << c.what;
  }
}

// Only what the plain line would not give back is escaped.
TEST(TnEnvText, WritesEscapedWhatThePlainLineWouldLose) {
  TnEnv env;
  env.setCwd("/two\nlines");
  env.setDriveMap("Z|", "ann:pa|ss@s");
  // A variable named "drivemap" is escaped so that reading it back does not make a drive line.
  env.setValue("drivemap", "Z:|s");
  env.setValue("MULTI", "a\nb=c");
  env.setValue("", "empty name");
  env.setValue("A=B", "\\\"x\"");
  env.setValue("umask", "7");
  // Marks such as '|', '=' and \" stay plain when they do not start a field, so PLAIN needs no
  // escape.
  env.setValue("PLAIN", "a|b=c \\\" {}");
  // The masked mapping holds no '|' any more, so it stands plain.
  const std::string drive = "umask=0\ncwd=\\\"/two\\nlines\"\ndrivemap=\\\"Z|\"|";
  // MULTI is escaped for its line break, the empty name so it does not end the reading, "A=B" for
  // its '=', and a value that starts with \" for that start; a later "umask" is already a
  // variable, so it stays plain.
  const std::string variables =
      "\n\\\"drivemap\"=Z:|s\n"
      "MULTI=\\\"a\\nb=c\"\n"
      "\\\"\"=empty name\n"
      "\\\"A=B\"=\\\"\\\\\\\"x\\\"\"\n"
      "umask=7\n"
      "PLAIN=a|b=c \\\" {}";
  EXPECT_EQ(str(env.text()), drive + "\\\"ann:pa|ss@s\"" + variables);
  EXPECT_EQ(str(env.maskedText()), drive + "ann:****@s" + variables);
  const TnEnv back = parsed(str(env.text()));
  EXPECT_EQ(str(back.cwd()), "/two\nlines");
  EXPECT_EQ(mapsOf(back), mapsOf(env));
  EXPECT_EQ(variablesOf(back), variablesOf(env));
}

// Every awkward text as a variable's name and value, as the working folder, and as a drive and
// its mapping, reads back from the line form.
TEST(TnEnvText, AwkwardNamesAndValuesReadBack) {
  // Collects every awkward text in one env as well, adding "@share" to each mapping, to check that
  // they read back side by side.
  TnEnv all;
  for (const std::string& text : awkwardTexts()) {
    // The failing text is named in the output of every check in this loop.
    SCOPED_TRACE(text);
    TnEnv one;
    one.setCwd(tn(text));
    one.setDriveMap(tn(text), tn(text));
    one.setValue(tn(text), tn(text));
    one.setValue("V", tn(text));
    const TnEnv back = parsed(str(one.text()));
    EXPECT_EQ(str(back.cwd()), text);
    EXPECT_EQ(mapsOf(back), mapsOf(one));
    EXPECT_EQ(variablesOf(back), variablesOf(one));
    all.setDriveMap(tn(text), tn(text + "@share"));
    all.setValue(tn(text), tn(text));
  }
  const TnEnv back = parsed(str(all.text()));
  EXPECT_EQ(mapsOf(back), mapsOf(all));
  EXPECT_EQ(variablesOf(back), variablesOf(all));
}

TEST(TnEnvText, ReadingAddsToWhatIsThereAndStaysInsideTheBytes) {
  // parseText adds to the variables already there and does not clear them.
  TnEnv env = parsed("A=1");
  env.parseText("B=2");
  EXPECT_EQ(variablesOf(env), (Pairs{{"A", "1"}, {"B", "2"}}));

  // Every prefix of a text, read from a buffer of exactly that size.
  const std::string text = "umask=18\ncwd=/x\ndrivemap=Z:|u:p@s|t\nA=1\nnoeq";
  for (size_t n = 0; n <= text.size(); ++n) {
    // Each prefix is copied into a buffer of exactly n bytes, so any read past n would leave the
    // vector.
    std::vector<char> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    TnEnv part;
    part.parse(bytes.data(), static_cast<int32_t>(n));
    part.parseDriveMapBytes(bytes.data(), static_cast<int32_t>(n));
    EXPECT_EQ(part.keys().count(), part.values().count());
  }
  TnEnv none;
  // A null buffer or a negative length adds nothing.
  none.parse(nullptr, 5);
  none.parse("A=1", -1);
  none.parseDriveMapBytes(nullptr, 3);
  EXPECT_EQ(none.keys().count(), 0);
  EXPECT_EQ(none.driveMapCount(), 0);
}

// Each line is "drive|mapping": anything after a second '|' is dropped, a later line for the same
// drive replaces the earlier one, a line without '|' maps its whole text to "", and an empty line
// maps "" to "".
TEST(TnEnvDriveMaps, ReadsLinesOfDriveAndMapping) {
  const std::pair<std::string, Maps> cases[] = {
      {"Z:|\\\\files\\projects", {{"Z:", "\\\\files\\projects"}}},
      {"Z:|u:p@s|junk\nY:|t\n", {{"Z:", "u:p@s"}, {"Y:", "t"}}},
      {"Z:|a\nZ:|b", {{"Z:", "b"}}},
      {"Z:|a\n\nY:|b", {{"Z:", "a"}, {"", ""}, {"Y:", "b"}}},
      {"\n", {{"", ""}}},
      {"nobar", {{"nobar", ""}}},
      {"", {}},
  };
  for (const auto& [text, maps] : cases) {
    TnEnv env;
    env.parseDriveMaps(tn(text));
    EXPECT_EQ(mapsOf(env), maps) << text;
  }

  TnEnv env;
  env.parseDriveMaps("Z:|a\nY:|b");
  // driveList appends to a list that already holds items, so "first" stays at the front.
  TnStringList drives;
  drives.append(new TnString("first"));
  env.driveList(drives);
  EXPECT_EQ(drives.count(), 3);
  EXPECT_EQ(str(*drives.at(0)), "first");
  EXPECT_EQ(env.driveMapCount(), 2);
  EXPECT_EQ(str(env.driveMap("X:")), "");
  env.clearDriveMaps();
  EXPECT_EQ(env.driveMapCount(), 0);
}

// The first '@' splits credentials from share, and the first ':' in the credentials splits user
// from password; "u:p@s@t" gives share "s@t", and in "u@s:t" the ':' belongs to the share.
TEST(TnEnvDriveMaps, SplitsMappingsIntoUserPasswordAndShare) {
  struct Case {
    std::string mapping, user, password, share;
  };
  const Case cases[] = {
      {"u:p@s1", "u", "p", "s1"},   {"u@s1", "u", "", "s1"},          {"@s1", "", "", "s1"},
      {"u:p:q@s", "u", "p:q", "s"}, {"u:p@s@t", "u", "p", "s@t"},     {"u@s:t", "u", "", "s:t"},
      {"u:@s", "u", "", "s"},       {"C:\\work", "", "", "C:\\work"}, {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // The parts start as "<" to show how they are filled: with an '@', all three get their part
    // appended; without one, user and password are left as they were and share becomes the whole
    // mapping.
    TnString user = "<";
    TnString password = "<";
    TnString share = "<";
    splitDriveMapping(tn(c.mapping), user, password, share);
    const bool whole = c.mapping.find('@') == std::string::npos;
    EXPECT_EQ(str(user), "<" + c.user) << c.mapping;
    EXPECT_EQ(str(password), "<" + c.password) << c.mapping;
    EXPECT_EQ(str(share), whole ? c.share : "<" + c.share) << c.mapping;
    // The password is secure even when it is empty.
    EXPECT_TRUE(password.isSecure()) << c.mapping;
  }

  TnEnv env;
  env.setDriveMap("Z:", "ann:secret@\\\\files");
  TnString user, password, share;
  EXPECT_TRUE(env.driveMapParts("Z:", user, password, share));
  EXPECT_EQ(str(user) + "|" + str(password) + "|" + str(share), "ann|secret|\\\\files");
  EXPECT_TRUE(password.isSecure());
  // An unknown drive gives false.
  EXPECT_FALSE(env.driveMapParts("Y:", user, password, share));
  EXPECT_TRUE(env.driveMap("Z:").isSecure());
}

TEST(TnEnvDriveMaps, LogTextsMaskPasswords) {
  // Any password, even an empty one, becomes ****, while a mapping with no ':' before its '@' is
  // left as it is.
  const std::pair<std::string, std::string> mappings[] = {
      {"ann:secret@\\\\files", "ann:****@\\\\files"},
      {"ann:a:b@s@t", "ann:****@s@t"},
      {"ann:@s", "ann:****@s"},
      {"ann@s:x", "ann@s:x"},
      {"C:\\work", "C:\\work"},
      {"", ""},
  };
  for (const auto& [mapping, masked] : mappings) {
    EXPECT_EQ(str(maskDriveMapping(tn(mapping))), masked) << mapping;
  }
  // A line without "drive|", such as "u:pw@x", is masked as well.
  EXPECT_EQ(str(maskDriveMapText("Z:|ann:secret@s\nY:|bob@t\nu:pw@x\n\nW:|C:\\x")),
            "Z:|ann:****@s\nY:|bob@t\nu:****@x\n\nW:|C:\\x");

  // A text counts as naming a password only when a mapping has a non-empty one; "ann:@s" and
  // "ann@s:x" do not.
  const std::pair<std::string, bool> texts[] = {
      {"Z:|ann:secret@s", true},
      {"Y:|bob@t\nZ:|ann:a:b@s@t", true},
      {"u:pw@x", true},
      {"Z:|ann:@s", false},
      {"Z:|ann@s:x", false},
      {"W:|C:\\x\n\n", false},
      {"", false},
  };
  for (const auto& [text, named] : texts) {
    EXPECT_EQ(driveMapTextNamesPassword(tn(text)), named) << text;
  }
  // A line cut anywhere and unescaped: "Z:|ann@s" cut after "x|" names the password "|ann".
  const std::pair<std::string, bool> mayHold[] = {
      {"Z:|ann:secret@s", true}, {"Z:|ann@s", true},    {"x@y:z@w", true},  {"\\x3Ap\\x40", true},
      {"a:\\x40", false},        {"\\x3a\\x40", false}, {"a:@s\n:", false}, {"a:\nb@c", false},
      {"b@c:d", false},          {"", false},
  };
  for (const auto& [text, may] : mayHold) {
    EXPECT_EQ(textMayHoldDriveMapPassword(tn(text)), may) << text;
  }

  TnEnv env = parsed("umask=2\ncwd=/x\ndrivemap=Z:|ann:secret@s\nA=1");
  EXPECT_EQ(str(env.maskedText()), "umask=2\ncwd=/x\ndrivemap=Z:|ann:****@s\nA=1");
  EXPECT_EQ(str(env.text()), "umask=2\ncwd=/x\ndrivemap=Z:|ann:secret@s\nA=1");
}

TEST(TnEnvRecord, BothFormsAndCopiesCarryEverything) {
  // Type code 49 and name "env" mark the record in both forms.
  TnEnv env = parsed("umask=18\ncwd=/shot\ndrivemap=Z:|ann:secret@s\nA=1\nB=two words");
  TnString typeName;
  EXPECT_EQ(env.typeCode(), 49);
  EXPECT_EQ(str(env.typeName(typeName)), "env");

  const TnBytes envBytes = env.toBinary();
  TnEnv fromBinary;
  ASSERT_EQ(fromBinary.fromBinary(envBytes.data(), envBytes.length()), kReadOk);
  const TnBytes envText = env.toText();
  const std::string written(envText.data(), static_cast<size_t>(envText.length()));
  // The text form lists keys, values, umask, cwd and mounts in that order.
  EXPECT_LT(written.find("keys"), written.find("values"));
  EXPECT_LT(written.find("umask"), written.find("cwd"));
  EXPECT_LT(written.find("cwd"), written.find("mounts"));
  // fromText reads the fields inside a <pack> element, so the written fields are wrapped in one.
  const std::string text = "<pack>\n" + written + "\n</pack>";
  TnEnv fromText;
  ASSERT_EQ(fromText.fromText(text.c_str(), static_cast<int64_t>(text.size())), kReadOk);

  TnEnv assigned;
  assigned = env;
  TnEnv copied(env);
  // Changes made after copying must not reach the copies or the values read back.
  env.setValue("A", "changed");
  env.setDriveMap("Z:", "other");
  for (const TnEnv* back : {&fromBinary, &fromText, &assigned, &copied}) {
    EXPECT_EQ(str(back->text()), "umask=18\ncwd=/shot\ndrivemap=Z:|ann:secret@s\nA=1\nB=two words");
    EXPECT_TRUE(back->driveMap("Z:").isSecure());
  }
}

// An environment of `maps` drive maps, then `fields` int fields of a tag it does not know, in
// the binary form.
std::string manyMapsThenUnknownFields(int maps, int fields) {
  TnEnv env;
  for (int i = 0; i < maps; ++i) {
    env.setDriveMap(tn("D" + std::to_string(i)), tn("u:p" + std::to_string(i) + "@s"));
  }
  const TnBytes bytes = env.toBinary();
  std::string document(bytes.data(), static_cast<size_t>(bytes.length()));
  // One int field under a tag TnEnv does not know.
  const char unknownInt[] = {0, 99, 0, kKindInt, 0, 0, 0, 7};
  // The fields go after the whole record, so the reader meets every drive map before any unknown
  // field.
  for (int i = 0; i < fields; ++i) document.append(unknownInt, sizeof unknownInt);
  return document;
}

// The least processor time of a few readings of the document, which the machine's other work
// can only lengthen.
double leastReadingSeconds(const std::string& document, int expectedMaps) {
  // Processor time of this thread, the least of three runs.
  double least = 1e9;
  for (int run = 0; run < 3; ++run) {
    timespec start{};
    timespec end{};
    TnEnv env;
    bool metSecret = false;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    // The reader gets a memory allowance matched to the document's size and reports in metSecret
    // whether it read secure data.
    const int read =
        env.fromBinary(document.data(), static_cast<int64_t>(document.size()),
                       readMemoryFor(static_cast<int64_t>(document.size())), metSecret);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    EXPECT_EQ(read, kReadOk);
    EXPECT_EQ(env.driveMapCount(), expectedMaps);
    // Each mapping is secure before its bytes go in, so the reader knows it met a secret.
    EXPECT_TRUE(metSecret);
    least = std::min(least, static_cast<double>(end.tv_sec - start.tv_sec) +
                                static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
  }
  return least;
}

// Many drive maps followed by many fields of an unknown tag: each field costs its own work, not
// another pass over the maps. Eight times the maps and fields take about eight times as long
// (the maps-times-fields work of a pass per field would take 64 times).
TEST(TnEnvRecord, ManyMapsAndUnknownFieldsReadInLinearWork) {
  const double small = leastReadingSeconds(manyMapsThenUnknownFields(4000, 4000), 4000);
  const double large = leastReadingSeconds(manyMapsThenUnknownFields(32000, 32000), 32000);
  EXPECT_LT(large, 24 * std::max(small, 1e-4)) << small << " s, then " << large << " s";

  TnEnv env;
  // A small document checks that mappings read back whole and still secure.
  const std::string document = manyMapsThenUnknownFields(2, 0);
  ASSERT_EQ(env.fromBinary(document.data(), static_cast<int64_t>(document.size())), kReadOk);
  EXPECT_EQ(str(env.driveMap("D1")), "u:p1@s");
  EXPECT_TRUE(env.driveMap("D1").isSecure());
}

// A record with the tags of the variable lists, to write names and values that do not pair up.
class UnpairedLists : public TnRecord<UnpairedLists> {
 public:
  static constexpr int kTypeCode = 49;
  static constexpr const char* kTypeName = "env";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "keys", &UnpairedLists::keys),
                      tnField(2, "values", &UnpairedLists::values)};
  }
  TnStringList keys;
  TnStringList values;
};

// Two names with one value read as a second name with an empty value; one name with two values
// drops the extra value.
TEST(TnEnvRecord, OutsideDataThatDoesNotPairUpIsMadeWhole) {
  UnpairedLists moreNames;
  moreNames.keys.append(new TnString("A"));
  moreNames.keys.append(new TnString("B"));
  moreNames.values.append(new TnString("1"));
  const TnBytes moreNamesBytes = moreNames.toBinary();
  TnEnv env;
  ASSERT_EQ(env.fromBinary(moreNamesBytes.data(), moreNamesBytes.length()), kReadOk);
  EXPECT_EQ(variablesOf(env), (Pairs{{"A", "1"}, {"B", ""}}));
  EXPECT_EQ(str(env.value("B")), "");

  UnpairedLists moreValues;
  moreValues.keys.append(new TnString("A"));
  moreValues.values.append(new TnString("1"));
  moreValues.values.append(new TnString("2"));
  const TnBytes moreValuesText = moreValues.toText();
  const std::string text =
      "<pack>\n" +
      std::string(moreValuesText.data(), static_cast<size_t>(moreValuesText.length())) +
      "\n</pack>";
  TnEnv fromText;
  ASSERT_EQ(fromText.fromText(text.c_str(), static_cast<int64_t>(text.size())), kReadOk);
  EXPECT_EQ(variablesOf(fromText), (Pairs{{"A", "1"}}));

  // Every cut of a full record reads without running past its bytes.
  TnEnv full = parsed("umask=18\ncwd=/shot\ndrivemap=Z:|u:p@s\nA=1\nB=2");
  const TnBytes fullBytes = full.toBinary();
  const std::vector<char> bytes(fullBytes.data(), fullBytes.data() + fullBytes.length());
  // Every cut of a full binary record, from empty to whole, must read within its bytes and leave
  // the two lists of equal length.
  for (int32_t n = 0; n <= fullBytes.length(); ++n) {
    std::vector<char> cut(bytes.begin(), bytes.begin() + n);
    TnEnv part;
    part.fromBinary(cut.data(), n);
    EXPECT_EQ(part.keys().count(), part.values().count());
    // Writing the text of a partly read env must also work.
    part.text();
  }
}

}  // namespace

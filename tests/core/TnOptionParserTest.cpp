/*
 * Checks how TnOptionParser matches each dash argument by prefix against the declared options and
 * the built-in help and version. It also covers how each kind of value is read, where positional
 * values begin, what error text each failure leaves, and what help and version do in a host or a
 * command-line program. Fixture declares names that share prefixes so that ambiguity can be
 * tested, and it sums up each parse as one comparable string.
 */
#include "core/TnOptionParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each argument becomes a new TnString appended to the list, which is returned by value.
TnStringList argumentList(const std::vector<const char*>& args) {
  TnStringList list;
  for (const char* arg : args) list.append(new TnString(arg));
  return list;
}

// A parser that fails on help and version, so that no case can end the test program.
struct Fixture {
  Fixture() : parser(TnOptionParser::HelpAction::kFailParse) {
    parser.addFlag("verbose");
    parser.addFlag("verb");
    parser.addString("user");
    parser.addString("uid");
    parser.addInt("count");
    parser.addSignedInt("offset");
    parser.addFlag("running");
  }

  // The given options (name=value for those with values), then "|" and the positional values.
  std::string outcome() const {
    // Walks a fixed order with the built-ins first, so the string does not depend on argument
    // order. For example, -user bob 12 -running gives "user=bob | 12 -running".
    std::string text;
    for (const char* name :
         {"help", "version", "verbose", "verb", "user", "uid", "count", "offset", "running"}) {
      const TnOption* option = parser.findOption(name);
      if (!option->isGiven()) continue;
      text += text.empty() ? "" : " ";
      text += name;
      if (option->kind() != TnOption::kFlag) text += std::string("=") + option->value().cStr();
    }
    if (parser.positionalCount() > 0) text += text.empty() ? "|" : " |";
    for (int i = 0; i < parser.positionalCount(); ++i) {
      text += std::string(" ") + parser.positional(i).cStr();
    }
    return text;
  }

  TnOptionParser parser;
};

TEST(TnOptionParser, ChoosesOptionsAndReportsFailures) {
  // An exact name beats longer ones (-verb), a unique prefix picks its option (-us, -r, -vers),
  // and a shared prefix fails with every candidate listed. The first positional value, including
  // -5, - and the empty string, ends option matching. Any run of leading dashes is accepted, but
  // -- alone is unknown. A value is taken even if it looks like an option. Integer errors quote
  // the value; signed-integer errors quote the option as typed. Options given before a failure
  // stay given, and -h followed by -x leaves the unknown-option error.
  struct Case {
    std::vector<const char*> args;
    bool ok;
    const char* outcome;
    const char* error;
  } cases[] = {
      {{"-verb"}, true, "verb", ""},
      {{"-verbo"}, true, "verbose", ""},
      {{"-ver"},
       false,
       "",
       "ERROR: ambiguous option '-ver'\n\tcould be:\n\t\t-version\n\t\t-verbose\n\t\t-verb\n"},
      {{"-u", "bob"},
       false,
       "",
       "ERROR: ambiguous option '-u'\n\tcould be:\n\t\t-user\n\t\t-uid\n"},
      {{"-us", "bob"}, true, "user=bob", ""},
      {{"-user", "bob", "12", "-running"}, true, "user=bob | 12 -running", ""},
      {{"---user", "bob", "-r"}, true, "user=bob running", ""},
      {{"-user"}, false, "", "ERROR: parameter '-user' missing input\n"},
      {{"-user", "-verb"}, true, "user=-verb", ""},
      {{"-user", ""}, true, "user=", ""},
      {{"-5", "-user", "bob"}, true, "| -5 -user bob", ""},
      {{"-", "-verb"}, true, "| - -verb", ""},
      {{"", "-verb"}, true, "|  -verb", ""},
      {{"-x"}, false, "", "ERROR: unknown option -x\n"},
      {{"--"}, false, "", "ERROR: unknown option --\n"},
      {{"-verb", "-user", "bob", "-x", "-running"},
       false,
       "verb user=bob",
       "ERROR: unknown option -x\n"},
      {{"-count", "12"}, true, "count=12", ""},
      {{"-count", "-3"}, true, "count=-3", ""},
      {{"-count", "12a"}, false, "", "ERROR: parameter '12a' is not an integer\n"},
      {{"-count", ""}, false, "", "ERROR: option expects an integer '-count'"},
      {{"-count"}, false, "", "ERROR: parameter '-count' missing input\n"},
      {{"-offset", "+7"}, true, "offset=+7", ""},
      {{"-offset", "-7"}, true, "offset=-7", ""},
      {{"-o", "5"}, true, "offset=5", ""},
      {{"-offset", "12a"}, false, "", "ERROR: parameter '-offset' is not an integer\n"},
      {{"-o", "+"}, false, "", "ERROR: parameter '-o' is not an integer\n"},
      {{"-o", "-"}, false, "", "ERROR: parameter '-o' is not an integer\n"},
      {{"-o", "+x7"}, false, "", "ERROR: parameter '-o' is not an integer\n"},
      {{"-offset", ""}, false, "", "ERROR: parameter '-offset' is blank\n"},
      {{"-offset"}, false, "", "ERROR: parameter '-offset' missing input\n"},
      {{"-h"}, false, "help", "ERROR: help requested\n"},
      {{"-vers", "-help"}, false, "help version", "ERROR: help requested\n"},
      {{"-vers", "file"}, false, "version | file", "ERROR: version requested\n"},
      {{"-h", "-x"}, false, "help", "ERROR: unknown option -x\n"},
  };
  // A fresh fixture per case, since given options and error text survive a parse.
  for (const auto& c : cases) {
    const std::string label = ::testing::PrintToString(c.args);
    Fixture f;
    EXPECT_EQ(f.parser.parse(argumentList(c.args)), c.ok) << label;
    EXPECT_EQ(f.outcome(), c.outcome) << label;
    EXPECT_STREQ(f.parser.errorText().cStr(), c.error) << label;
  }
}

// Given options and the first failed parse's error carry over, while positional values come from
// the last parse only.
TEST(TnOptionParser, LaterParsesKeepGivenOptionsAndTheLastError) {
  Fixture f;
  ASSERT_FALSE(f.parser.parse(argumentList({"-x"})));
  ASSERT_TRUE(f.parser.parse(argumentList({"-user", "bob", "one"})));
  ASSERT_TRUE(f.parser.parse(argumentList({"-verb", "two", "three"})));
  EXPECT_EQ(f.outcome(), "verb user=bob | two three");
  EXPECT_STREQ(f.parser.errorText().cStr(), "ERROR: unknown option -x\n");
}

// With a duplicate name the first declared option wins, so the string option takes "v" and nothing
// is left positional.
TEST(TnOptionParser, DuplicateNamesFindTheFirst) {
  TnOptionParser parser;
  parser.addString("name");
  parser.addFlag("name");
  ASSERT_TRUE(parser.parse(argumentList({"-name", "v"})));
  EXPECT_EQ(parser.findOption("name")->kind(), TnOption::kString);
  EXPECT_TRUE(parser.findOption("name")->isGiven());
  EXPECT_EQ(parser.positionalCount(), 0);
}

TEST(TnOptionParser, ValueReaders) {
  Fixture f;
  ASSERT_TRUE(f.parser.parse(argumentList({"-user", "bob", "-count", "42", "-offset", "-7"})));
  TnString text;
  int number = 0;
  char sign = 0;
  bool given = false;

  EXPECT_TRUE(f.parser.stringValue("user", text));
  EXPECT_STREQ(text.cStr(), "bob");
  EXPECT_TRUE(f.parser.intValue("count", number));
  EXPECT_EQ(number, 42);
  // signedValue splits the text into magnitude and sign: -7 gives 7 and '-', and a value written
  // without a sign reports '='.
  EXPECT_TRUE(f.parser.signedValue("offset", number, sign));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(sign, '-');
  EXPECT_TRUE(f.parser.isSet("verb", given));
  EXPECT_FALSE(given);
  EXPECT_TRUE(f.parser.isSet("user", given));
  EXPECT_TRUE(given);

  // Absent, not given, or (for the signed reader) empty: false, and the out values untouched.
  number = 5;
  EXPECT_FALSE(f.parser.isSet("nosuch", given));
  EXPECT_FALSE(f.parser.stringValue("uid", text));
  EXPECT_FALSE(f.parser.intValue("nosuch", number));
  EXPECT_FALSE(f.parser.signedValue("uid", number, sign));
  EXPECT_EQ(number, 5);
  // hasOption and findOption need the exact name, unlike parsing, which accepts prefixes.
  EXPECT_TRUE(f.parser.hasOption("user"));
  EXPECT_FALSE(f.parser.hasOption("use"));
  EXPECT_EQ(f.parser.findOption("use"), nullptr);

  TnOptionParser signs;
  signs.addSignedInt("a");
  signs.addSignedInt("b");
  ASSERT_TRUE(signs.parse(argumentList({"-a", "+12", "-b", "30"})));
  EXPECT_TRUE(signs.signedValue("a", number, sign));
  EXPECT_EQ(number, 12);
  EXPECT_EQ(sign, '+');
  EXPECT_TRUE(signs.signedValue("b", number, sign));
  EXPECT_EQ(number, 30);
  EXPECT_EQ(sign, '=');
}

TEST(TnOptionParser, ArgvGivesTheProgramName) {
  Fixture f;
  const char* argv[] = {"tnjob", "-verb", "a", "b"};
  // argv[0] is the program name, not a positional value. An index past the end, or a negative one,
  // also gives the program name.
  ASSERT_TRUE(f.parser.parse(4, argv));
  EXPECT_STREQ(f.parser.programName().cStr(), "tnjob");
  EXPECT_EQ(f.parser.positionalCount(), 2);
  EXPECT_STREQ(f.parser.positional(1).cStr(), "b");
  EXPECT_STREQ(f.parser.positional(2).cStr(), "tnjob");
  EXPECT_STREQ(f.parser.positional(-1).cStr(), "tnjob");
  EXPECT_EQ(f.parser.typeCode(), 81);
}

TEST(TnOptionParser, PrintsUsageAndHelp) {
  TnOptionParser parser;
  parser.addString("user");
  const char* argv[] = {"prog"};
  ASSERT_TRUE(parser.parse(1, argv));
  ::testing::internal::CaptureStdout();
  // Built-ins come first. The usage line ends each option with a space, and help puts each option
  // on its own tab-indented line.
  parser.printUsage();
  parser.printHelp();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "help: prog -help -version -user \n"
            "help: prog\n\t-help\n\t-version\n\t-user\n");
}

// Inside a host program help and version must not end the process: they run their callback and
// the parse fails.
TEST(TnOptionParser, HelpAndVersionFailTheParseInAHost) {
  TnOptionParser parser(TnOptionParser::HelpAction::kFailParse);
  int helpRuns = 0;
  int versionRuns = 0;
  parser.setHelpCallback([&helpRuns] { ++helpRuns; });
  parser.setVersionCallback([&versionRuns] { ++versionRuns; });
  // With no other options, -v can only mean version; each request runs its own callback once.
  EXPECT_FALSE(parser.parse(argumentList({"-v"})));
  EXPECT_STREQ(parser.errorText().cStr(), "ERROR: version requested\n");
  EXPECT_EQ(versionRuns, 1);
  EXPECT_FALSE(parser.parse(argumentList({"-h"})));
  EXPECT_STREQ(parser.errorText().cStr(), "ERROR: help requested\n");
  EXPECT_EQ(helpRuns, 1);
  EXPECT_EQ(versionRuns, 1);

  TnOptionParser later;
  later.setHelpAction(TnOptionParser::HelpAction::kFailParse);
  EXPECT_FALSE(later.parse(argumentList({"--help"})));
}

TEST(TnOptionParserDeathTest, HelpAndVersionEndACommandLineProgram) {
  // By default help and version run their callback and end the process with code 0, so exit(3) is
  // never reached. Each case runs in a child process whose standard error is matched.
  const auto parseAndReturn = [](const char* arg) {
    TnOptionParser parser;
    parser.setHelpCallback([] { std::fputs("help shown", stderr); });
    parser.setVersionCallback([] { std::fputs("version shown", stderr); });
    parser.parse(argumentList({arg}));
    std::exit(3);
  };
  EXPECT_EXIT(parseAndReturn("-h"), ::testing::ExitedWithCode(0), "help shown");
  EXPECT_EXIT(parseAndReturn("-vers"), ::testing::ExitedWithCode(0), "version shown");
  // Without a callback, help still ends the process with code 0.
  EXPECT_EXIT(
      {
        TnOptionParser parser;
        parser.parse(argumentList({"-help"}));
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TnOption, MatchLengthIsThePrefixLength) {
  const TnOption option(TnOption::kFlag, "verbose");
  struct Case {
    const char* argument;
    int length;
  } cases[] = {{"v", 1},        {"verb", 4}, {"verbose", 7}, {"", 0},
               {"verbosey", 0}, {"vx", 0},   {"V", 0}};
  // matchLength is the argument's length when the argument is a non-empty prefix of the name, and
  // 0 otherwise, including for longer arguments, mismatches and a different case.
  for (const auto& c : cases) EXPECT_EQ(option.matchLength(c.argument), c.length) << c.argument;
}

TEST(TnOption, TravelsAsAnEmptyRecordInItsList) {
  TnOption option(TnOption::kString, "user");
  option.setValue("bob").setGiven(true);
  // The value and the given state are not in the binary form, which holds only the four-byte
  // version word; the in-memory copy in the list keeps both.
  const TnBytes optionBytes = option.toBinary();
  EXPECT_EQ(std::string(optionBytes.data(), static_cast<size_t>(optionBytes.length())),
            std::string("\0\0\0\1", 4));
  TnString name;
  EXPECT_STREQ(option.typeName(name).cStr(), "option");
  EXPECT_EQ(option.typeCode(), 53);

  TnOptionList list;
  list.append(new TnOption(option));
  EXPECT_EQ(list.typeCode(), 54);
  EXPECT_STREQ(list.typeName(name).cStr(), "option_list");
  EXPECT_STREQ(list.at(0)->value().cStr(), "bob");
  EXPECT_TRUE(list.at(0)->isGiven());
}

}  // namespace

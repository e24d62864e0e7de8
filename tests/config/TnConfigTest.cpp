#include "config/TnConfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/TnConfigList.h"
#include "config/TnEnv.h"
#include "core/TnObjectFactory.h"
#include "platform/PlatformNet.h"
#include "support/TnAwkwardTexts.h"
#include "support/TnFormTesting.h"
#include "support/TnTempFolder.h"

namespace {

using namespace std::string_literals;
using Entries = std::map<std::string, std::string>;

Entries entriesOf(const TnConfig& config) {
  TnStringList names;
  config.keys(names);
  Entries entries;
  for (int i = 0; i < names.count(); ++i)
    entries[str(*names.at(i))] = str(config.value(*names.at(i)));
  return entries;
}

Entries parsed(const std::string& text) {
  TnConfig config;
  config.parseText(tn(text));
  return entriesOf(config);
}

TnConfig configOf(const Entries& entries) {
  TnConfig config;
  for (const auto& [key, value] : entries) config.setValue(tn(key), tn(value));
  return config;
}

struct ParseCase {
  const char* what;
  std::string text;
  Entries expected;
};

TEST(TnConfigParse, ReadsEntriesByTheTextRules) {
  const ParseCase cases[] = {
      {"later entry of a name wins", "a = 1\na = 2\n", {{"a", "2"}}},
      {"blanks around name and '=' dropped", " \t key \t=\t value \t# note\n", {{"key", "value"}}},
      {"blanks inside the name dropped", "a b = 1\n", {{"ab", "1"}}},
      {"bare value ends at a blank", "key = a b\n", {{"key", "a"}}},
      {"double quotes keep blanks, drop the rest",
       "key = \"a  b\" c\nz=1",
       {{"key", "a  b"}, {"z", "1"}}},
      {"single quotes", "key = 'x' y\n", {{"key", "x"}}},
      {"unclosed quote ends at the line break",
       "key = \"a b\nz = 1\n",
       {{"key", "a b"}, {"z", "1"}}},
      {"quotes drop CR", "key = 'a\rb'\n", {{"key", "ab"}}},
      {"braces span lines, keep inner pairs, drop CR and the rest of the line",
       "key = {a\r\n{b}\nc} tail\nz = 1\n",
       {{"key", "a\n{b}\nc"}, {"z", "1"}}},
      {"unclosed brace runs to the end", "key = {a\nb = 2\n", {{"key", "a\nb = 2\n"}}},
      {"bare value stops before a high byte",
       "key = ab\xC3\xA9z rest\nz = 1\n",
       {{"key", "ab"}, {"z", "1"}}},
      {"section header and entry on one line", "[main] a = 1\n", {{"a", "1"}}},
      {"lone '[' swallows the rest", "a = 1\n[oops\nb = 2\n", {{"a", "1"}}},
      {"name without '=' before '#'", "x # y = 2\nz = 3\n", {{"y", "2"}, {"z", "3"}}},
      {"name without '=' before a line break", "x\nz = 3\n", {{"z", "3"}}},
      {"'=' at the very end makes no entry", "a = 1\nb =", {{"a", "1"}}},
      {"'=' and a line break give an empty value", "b =\nc = 1\n", {{"b", ""}, {"c", "1"}}},
      {"blanks after '=' at the end give an empty value", "b = \t", {{"b", ""}}},
      {"case matters", "Key = 1\nkey = 2\n", {{"Key", "1"}, {"key", "2"}}},
      {"empty name", "= 5\n", {{"", "5"}}},
      {"comment lines", "# a = 1\n  # b = 2\nc = 3 # d = 4\n", {{"c", "3"}}},
      {"CR LF lines", "a = 1\r\nb = 'x y'\r\n", {{"a", "1"}, {"b", "x y"}}},
      {"NUL bytes stay in names and bare values", "a\0b = c\0d\n"s, {{"a\0b"s, "c\0d"s}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.what;
}

// Truncated anywhere, a text full of open quotes, braces and brackets still parses inside its
// bounds (the sanitizers watch every read).
TEST(TnConfigParse, EveryPrefixOfMalformedTextParses) {
  const std::string nasty = "k='a\"{[#\n{x={{}\n[\x80\xff\0 =\"\r=\t{"s;
  for (size_t n = 0; n <= nasty.size(); ++n) {
    TnConfig config;
    EXPECT_TRUE(config.parseText(tn(nasty.substr(0, n))));
    EXPECT_TRUE(config.atEnd());
    EXPECT_EQ(config.currentChar(), '\0');
    EXPECT_EQ(config.nextChar(), '\0');
  }
}

TEST(TnConfigParse, ParsingAddsToTheOptionsPresent) {
  TnConfig config;
  config.setValue("kept", "1");
  config.parseText("a = 2\n");
  config.parseText("b = 3\n");
  EXPECT_EQ(entriesOf(config), (Entries{{"kept", "1"}, {"a", "2"}, {"b", "3"}}));
}

TEST(TnConfigText, WritesEachValueInTheFormThatReadsBack) {
  const struct {
    std::string value;
    std::string line;
  } cases[] = {
      {"plain", "k = plain\n"},
      {"two words", "k = \"two words\"\n"},
      {"tab\there", "k = \"tab\there\"\n"},
      {"line\nbreak", "k = {line\nbreak}\n"},
      {"", "k = \n"},
      {"a}b{c", "k = a}b{c\n"},
      {"\"quoted\"", "k = '\"quoted\"'\n"},
      {"say \"hi\"", "k = 'say \"hi\"'\n"},
      {"'single'", "k = \"'single'\"\n"},
      {"both ' and \"", "k = {both ' and \"}\n"},
      {"{braced}", "k = '{braced}'\n"},
      {"#", "k = '#'\n"},
      {"caf\xc3\xa9", "k = 'caf\xc3\xa9'\n"},
      {"cr\rhere", "k = \\\"cr\\rhere\"\n"},
      {"{unbalanced\nlines", "k = \\\"\\x7Bunbalanced\\nlines\"\n"},
      {"both ' and \" {", "k = \\\"both ' and \\\" \\x7B\"\n"},
      {"\\\"open", "k = '\\\"open'\n"},
  };
  for (const auto& c : cases) {
    const TnConfig config = configOf({{"k", c.value}});
    EXPECT_EQ(str(config.text()), c.line) << c.value;
    EXPECT_EQ(parsed(c.line), (Entries{{"k", c.value}})) << c.value;
  }
}

TEST(TnConfigText, NamesThatWouldReadAsSomethingElseAreEscaped) {
  const struct {
    std::string name;
    std::string line;
  } cases[] = {
      {"plain_name", "plain_name = 1\n"},
      {"", " = 1\n"},
      {"a b", "\\\"a b\" = 1\n"},
      {"a=b", "\\\"a=b\" = 1\n"},
      {"#x", "\\\"#x\" = 1\n"},
      {"[x]", "\\\"[x]\" = 1\n"},
      {"x[y]", "x[y] = 1\n"},
      {"l\nf", "\\\"l\\nf\" = 1\n"},
  };
  for (const auto& c : cases) {
    const TnConfig config = configOf({{c.name, "1"}});
    EXPECT_EQ(str(config.text()), c.line) << c.name;
    EXPECT_EQ(parsed(c.line), (Entries{{c.name, "1"}})) << c.name;
  }
}

// Every awkward text as a value and as a name, alone and all in one set, reads back from the
// written text and from a merge into a template, the text itself included.
TEST(TnConfigText, AwkwardNamesAndValuesReadBack) {
  TnConfig all;
  for (const std::string& text : awkwardTexts()) {
    SCOPED_TRACE(text);
    const TnConfig one = configOf({{"k", text}, {text, "v"}});
    EXPECT_EQ(parsed(str(one.text())), entriesOf(one));
    all.merge(one);
  }
  all.setValue("k", "x");
  const std::string written = str(all.text());
  EXPECT_EQ(parsed(written), entriesOf(all));
  EXPECT_EQ(parsed(str(all.mergeIntoTemplate(""))), entriesOf(all));
  const std::string merged = str(all.mergeIntoTemplate(tn(written)));
  EXPECT_EQ(parsed(merged), entriesOf(all));
  EXPECT_EQ(parsed(str(all.mergeIntoTemplate(tn(merged)))), entriesOf(all));
}

TEST(TnConfigParse, ReadsTheEscapedForm) {
  const ParseCase cases[] = {
      {"escapes",
       "k = \\\"a\\nb\\rc\\td\\\\e\\\"f\\x41\\x7b\\q\" rest\nz = 1\n",
       {{"k", "a\nb\rc\td\\e\"fA{q"}, {"z", "1"}}},
      {"a short or bad hex escape keeps its x", "k = \\\"\\x4\\xg1\"\n", {{"k", "x4xg1"}}},
      {"unclosed at the line break", "k = \\\"open\nz = 1\n", {{"k", "open"}, {"z", "1"}}},
      {"a backslash before the line break counts for nothing",
       "k = \\\"a\\\nz = 1",
       {{"k", "a"}, {"z", "1"}}},
      {"raw CR dropped", "k = \\\"a\rb\"\n", {{"k", "ab"}}},
      {"unclosed at the end", "k = \\\"ab\\", {{"k", "ab"}}},
      {"escaped name joined by what follows it", "\\\"a b\"c = 1\n", {{"a bc", "1"}}},
      {"escaped name without '='", "\\\"a\" b\nz = 1\n", {{"z", "1"}}},
      {"a lone backslash is bare", "k = \\x\n", {{"k", "\\x"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.what;
}

TEST(TnConfigText, OneLinePerOptionInSlotOrder) {
  const TnConfig config = configOf({{"b", "2"}, {"a", "x y"}, {"c", ""}});
  TnStringList names;
  config.keys(names);
  std::string expected;
  for (int i = 0; i < names.count(); ++i) {
    expected +=
        str(*names.at(i)) + " = " + str(formatConfigValue(config.value(*names.at(i)))) + "\n";
  }
  EXPECT_EQ(str(config.text()), expected);
  EXPECT_EQ(parsed(str(config.text())), entriesOf(config));
  EXPECT_EQ(str(TnConfig().text()), "");
}

TEST(TnConfigMerge, MergingIntoATemplateSettlesAfterTheSecondPass) {
  const TnConfig config = configOf({{"a", "1"}, {"z", "9"}});
  const std::string first = str(config.mergeIntoTemplate("# settings\n#a = 0\nb = 2\n"));
  EXPECT_EQ(first,
            "# settings\n"
            "a = 1\n"
            "#b = 2\n"
            "# these are not included in the template\n"
            "z = 9\n"
            "\n");
  const std::string second = str(config.mergeIntoTemplate(tn(first)));
  EXPECT_EQ(second, "# settings\na = 1\n#b = 2\nz = 9\n\n");
  EXPECT_EQ(str(config.mergeIntoTemplate(tn(second))), second);
}

TEST(TnConfigMerge, TemplateLineCases) {
  const TnConfig config = configOf({{"a", "1"}, {"b", "x y"}, {"code", "l1\nl2"}});
  const struct {
    const char* what;
    std::string templateText;
    std::string expected;
  } cases[] = {
      {"blank lines kept, others appended in name order", "\n\n",
       "\n\n# these are not included in the template\na = 1\nb = \"x y\"\ncode = {l1\nl2}\n\n"},
      {"a repeated option is written once", "a = 0\n# a = 5\nb=1\ncode = {old\nvalue}\n",
       "a = 1\nb = \"x y\"\ncode = {l1\nl2}\n"},
      {"a candidate ending at '.' stops the scan of a comment line",
       "# see the manual. a = 0\nb = 1\ncode = 1\na = 1\n",
       "# see the manual. a = 0\nb = \"x y\"\ncode = {l1\nl2}\na = 1\n"},
      {"upper-case start is skipped to the next lower-case letter", "A_x = 0\nb=\ncode=\n",
       "#A_x = 0\nb = \"x y\"\ncode = {l1\nl2}\n# these are not included in the template\na = "
       "1\n\n"},
      {"two settings on a line", "a = 0 b = 0\ncode=1\n", "a = 1\nb = \"x y\"\ncode = {l1\nl2}\n"},
      {"a commented unknown setting is left as it is", "# other = 1\na=1\nb=1\ncode=1",
       "# other = 1\na = 1\nb = \"x y\"\ncode = {l1\nl2}\n"},
      {"a note that opens a brace before each setting",
       "# write name = { to open a braced value\na = 0\n# write name = { to open a braced value\n"
       "#b = 0\ncode = 0\n",
       "# write name = { to open a braced value\na = 1\n# write name = { to open a braced value\n"
       "b = \"x y\"\ncode = {l1\nl2}\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(str(config.mergeIntoTemplate(tn(c.templateText))), c.expected) << c.what;
    const std::string again = str(config.mergeIntoTemplate(tn(c.expected)));
    EXPECT_EQ(str(config.mergeIntoTemplate(tn(again))), again) << c.what;
  }
  EXPECT_EQ(str(TnConfig().mergeIntoTemplate("")), "");
}

// Commenting out only the first line would leave q = 2} as a setting of its own. The line is
// written once, however many "name =" it holds: a template of such lines grew by their square.
TEST(TnConfigMerge, ASettingThatSpansLinesIsCommentedOutOnEachLine) {
  const TnConfig config = configOf({{"a", "1"}});
  const std::string merged = str(config.mergeIntoTemplate("x = {p\nq = 2}\na = 0\n"));
  EXPECT_EQ(merged, "#x = {p\n#q = 2}\na = 1\n");
  EXPECT_EQ(parsed(merged), (Entries{{"a", "1"}}));
  EXPECT_EQ(str(config.mergeIntoTemplate(tn(merged))), merged);
}

// The cutter counted every brace, a key's included, so "}v = {" closed at its LF and the entry
// was cut in two: the merge commented out the first piece only and left "=}" to read as an
// option of its own, or wrote "y}" a second time after the whole entry.
TEST(TnConfigMerge, AnEntryWhoseKeyHoldsABraceStaysWhole) {
  const struct {
    std::string text;
    std::string merged;
  } cases[] = {
      {"}v={\n=", "#}v = {\n#=}\n# these are not included in the template\n}v = {\n=}\n\n"},
      {"a}b={x\ny}", "a}b = {x\ny}\n"},
  };
  for (const auto& c : cases) {
    TnConfig config;
    config.parseText(tn(c.text));
    const std::string merged = str(config.mergeIntoTemplate(config.text()));
    EXPECT_EQ(merged, c.merged) << c.text;
    EXPECT_EQ(parsed(merged), entriesOf(config)) << c.text;
  }
}

// A line ends where the reader ends what it reads on it. A commented-out line reads as it would
// uncommented and keeps the commented lines its value runs on into when the value ends among
// them, but no line the reader reads as more than a comment.
TEST(TnConfigMerge, TemplateLinesEndWhereTheReaderEndsThem) {
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a braced value, a brace in the key", "}v = {\n=}\nz = 1\n", {"}v = {\n=}", "z = 1"}},
      {"a section header across lines", "[a\nb] c = {1\n2}\n\nd", {"[a\nb] c = {1\n2}", "", "d"}},
      {"a key cut by '#'", "x # y = {1\n2}\nz", {"x # y = {1\n2}", "z"}},
      {"a commented-out value over commented and blank lines",
       "#x = {p\n\n  # q = 2}\na = 0",
       {"#x = {p\n\n  # q = 2}", "a = 0"}},
      {"a commented-out value running into a live line",
       "#x = {\n}y = {\nq}\n",
       {"#x = {", "}y = {\nq}"}},
      {"a commented-out value left open before a live line",
       "# write name = { to open\n#b = 1\n\n# c\nb = 2\n#d = {\n#e",
       {"# write name = { to open", "#b = 1", "", "# c", "b = 2", "#d = {", "#e"}},
      {"a commented-out section header across comment lines",
       "#[a\n#b] c = {1\n#2}\n#[d\n#e = 1\nf = 2",
       {"#[a\n#b] c = {1\n#2}", "#[d", "#e = 1", "f = 2"}},
      {"a header that closes, then a value left open",
       "#[\n#[\n#] x = {\n#y\nz = 1",
       {"#[", "#[", "#] x = {", "#y", "z = 1"}},
  };
  for (const auto& c : cases) {
    TnStringList lines;
    TnConfig::templateLines(tn(c.text), lines);
    std::vector<std::string> got;
    for (int i = 0; i < lines.count(); ++i) got.push_back(str(*lines.at(i)));
    EXPECT_EQ(got, c.lines) << c.what;
  }
}

// A commented-out setting whose braced value never closed took in the comment and blank lines
// after it, up to the next live line, and the merge replaced them all with the new setting. An
// indented comment line that names a setting is a comment too: it was commented out once more.
TEST(TnConfigMerge, CommentLinesAfterAValueLeftOpenAreKept) {
  const struct {
    std::string templateText;
    std::string merged;
  } cases[] = {
      {"#client_mail = {old\n# keep me: the farm's mail host\nlive = 1\n",
       "client_mail = x\n# keep me: the farm's mail host\nlive = 1\n"},
      {"#client_mail = {old\n\n# keep me too\n\nclient_cluster = /a\n",
       "client_mail = x\n\n# keep me too\n\nclient_cluster = /a\n"},
      {"#client_mail = {old\n# keep me at the end", "client_mail = x\n# keep me at the end\n"},
      {"#client_mail = {old\n#x}\nlive = 1\n", "client_mail = x\nlive = 1\n"},
      {"#client_mail = {old\n  # other = 1\n\t#other = {\nlive = 1\n",
       "client_mail = x\n  # other = 1\n\t#other = {\nlive = 1\n"},
  };
  TnConfig config;
  config.parseText(tn("client_mail = x\nlive = 1\nclient_cluster = /a\n"));
  for (const auto& c : cases) {
    std::string merged = str(config.mergeIntoTemplate(tn(c.templateText)));
    const std::string appended = "# these are not included in the template\n";
    merged = merged.substr(0, merged.find(appended));
    EXPECT_EQ(merged, c.merged) << c.templateText;
  }
}

// A last line the merge keeps as it stands took in the options appended after it when the
// reader had ended it only at the end of the text. A last line that ends as it should stays.
TEST(TnConfigMerge, AnOpenLastLineIsCommentedOut) {
  const TnConfig config = configOf({{"a", "1"}});
  const std::string appended = "# these are not included in the template\na = 1\n\n";
  const struct {
    std::string templateText;
    std::string kept;
  } cases[] = {
      {"# top\nA = {x", "# top\n#A = {x\n"},
      {"# top\n[section", "# top\n#[section\n"},
      {"[x]\nB =", "[x]\n#B =\n"},
      {"=", "#=\n"},
      {"A = {x\n", "#A = {x\n"},
      {"[x] note", "[x] note\n"},
      {"#x = {p\n#q", "#x = {p\n#q\n"},
  };
  for (const auto& c : cases) {
    const std::string merged = str(config.mergeIntoTemplate(tn(c.templateText)));
    EXPECT_EQ(merged, c.kept + appended) << c.templateText;
    Entries expected = parsed(c.kept);
    expected["a"] = "1";
    EXPECT_EQ(parsed(merged), expected) << c.templateText;
  }
}

// The merge's name scan decided what a live line holds, and the reader what the file means: a
// setting after a section header, after a key cut short by '#', after a '.' or in capitals stayed
// in force as it stood, over the option written elsewhere or where the options lacked it.
TEST(TnConfigMerge, ALiveLineKeepsNoSettingTheReaderTakesFromIt) {
  const TnConfig config = configOf({{"client_mail", "new@studio"}, {"MAIL", "b@y"}});
  const std::string appended = "# these are not included in the template\n";
  const struct {
    std::string templateText;
    std::string merged;
  } cases[] = {
      {"client_mail = render@studio\nChanged 2026-03-01. #client_mail = old@studio\n",
       "client_mail = new@studio\n#Changed 2026-03-01. #client_mail = old@studio\n" + appended +
           "MAIL = b@y\n\n"},
      {"MAIL=1\nclient_mail = render@studio\n[mail.old] client_mail = b@x\n",
       "#MAIL=1\nMAIL = b@y\nclient_mail = new@studio\n#[mail.old] client_mail = b@x\n"},
      {"[mail.old] client_mail = b@x\nv1.0 = first\ne.g. a=1\nMAIL = b@y\nMAIL = c@z\n",
       "#[mail.old] client_mail = b@x\nclient_mail = new@studio\n#v1.0 = first\n#e.g. a=1\n"
       "MAIL = b@y\n#MAIL = c@z\n"},
      {"MAIL = b@y\nMAIL = b@y\n[desk]\nMAIL = b@y\n",
       "MAIL = b@y\n#MAIL = b@y\n[desk]\n#MAIL = b@y\n" + appended +
           "client_mail = new@studio\n\n"},
      {"MAIL = c@z\nMAIL = b@y\n",
       "#MAIL = c@z\nMAIL = b@y\n#MAIL = b@y\n" + appended + "client_mail = new@studio\n\n"},
      {"see [the] note\n# see the manual. client_mail = x\n",
       "see [the] note\n# see the manual. client_mail = x\n" + appended +
           "MAIL = b@y\nclient_mail = new@studio\n\n"},
  };
  for (const auto& c : cases) {
    const std::string merged = str(config.mergeIntoTemplate(tn(c.templateText)));
    EXPECT_EQ(merged, c.merged) << c.templateText;
    EXPECT_EQ(parsed(merged), entriesOf(config)) << c.templateText;
    const std::string again = str(config.mergeIntoTemplate(tn(merged)));
    EXPECT_EQ(parsed(again), entriesOf(config)) << c.templateText;
    EXPECT_EQ(str(config.mergeIntoTemplate(tn(again))), again) << c.templateText;
  }
  const std::string text = "a=\n[x.]a=}\na={";
  TnConfig own;
  own.parseText(tn(text));
  EXPECT_EQ(parsed(str(own.mergeIntoTemplate(tn(text)))), (Entries{{"a", ""}}));
}

TEST(TnConfigMerge, TemplateFileIsReadAndAMissingOneIsEmpty) {
  TempFolder folder;
  const std::string path = folder.write("tn.conf", "# top\r\nb = 2\r\nz = 0\r\n");
  const TnConfig config = configOf({{"a", "1"}, {"z", "9"}});
  EXPECT_EQ(str(config.mergeIntoTemplateFile(tn(path))),
            "# top\n#b = 2\nz = 9\n# these are not included in the template\na = 1\n\n");
  EXPECT_EQ(str(config.mergeIntoTemplateFile(tn(folder.at("missing.conf")))),
            "# these are not included in the template\na = 1\nz = 9\n\n");
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

bool namesDriveMapPassword(const std::string& text) {
  return TnConfig::textHasSetting(tn(text), "client_drive_map",
                                  {driveMapTextNamesPassword, textMayHoldDriveMapPassword});
}

// The judging of a text took a name spelled as it stands only: the reader takes
// "#client_drive _map" once its comment mark is gone as client_drive_map, blanks dropped. Later it
// judged a setting inside another value with that value, which hid a mapping after the outer
// value's first '|' and an escaped '@', and it read a section header on its own line only.
TEST(TnConfigJudging, FindsASettingAsTheReaderSpellsItOnAnyLine) {
  const struct {
    std::string text;
    bool found;
  } cases[] = {
      {"client_drive_map = Z:|ann:pw@//s", true},
      {"#client_drive _map = Z:|ann:pw@//files/share", true},
      {"x = 1\n  ## #\tclient_drive_map\t= Z:|ann:pw@//s\n", true},
      {"#\\\"client_drive\\x5Fmap\" = Z:|ann:pw@//s", true},
      {"#[old] client_drive_map = Z:|ann:pw@//s", true},
      {"#client_drive_map = {Y:|bob@//t\n#Z:|ann:pw@//s}", true},
      {"#note = {\n#client_drive_map = Z:|ann:pw@//s\n#}", true},
      {"a = 1 # client_drive_map = Z:|ann:pw@//s", true},
      {"# old: client_drive_map = Z:|ann:pw@//s", true},
      {"x = 1 client_drive_map = Z:|ann:pw@//s", true},
      {"#Client_drive_map = Z:|ann:pw@//s", false},
      {"#client_drive_map_old = Z:|ann:pw@//s", false},
      {"#client_drive_map\n= Z:|ann:pw@//s", false},
      {"#client_drive_map = Z:|ann@//s\nclient_mail = pw@mail", false},
      {"[a\nb] client_drive _map = Z:|ann:pw@//s", true},
      {"client_drive_map = x # client_drive_map = Z:|ann:pw@//s", true},
      {"client_drive_map = x#client_drive_map = Z:|ann:pw@//s", true},
      {"client_drive_map = x client_drive_map = Z:|ann:pw@//s", true},
      {"#client_drive_map = {Y:|bob@//t\nx = 1\n#Z:|ann:pw@//s}", true},
      {"#client_drive_map = X|u@s,client_drive_map=Z:|ann:pw@//files/share", true},
      {"client_drive_map = X|u@s,client_drive_map=Z:|ann:pw@//files/share", true},
      {"#client_drive_map = {\n#Y:|bob@//t  client_drive_map = {Z:|ann:pw@//files/share}\n#}",
       true},
      {"#client_drive_map = {\n#client_drive_map = \\\"Z:|ann:pw\\x40//files/share\"\n#}", true},
      {"#[old\n#maps] client_drive _map = Z:|ann:pw@//files/share", true},
      {"#client_drive_map = {\n#client_drive_map = \\\"Z:|ann\\x40//files/share\"\n#}", false},
      {"#client_drive_map = {\n" + std::string(3000, '#') + "client_drive_map={\n", false},
      {repeated("#client_drive_map={\n", 2000), false},
      {repeated("#client_drive_map={\n", 1000) + "#Z:|ann:pw@//s\n" +
           repeated("#client_drive_map={\n", 1000),
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(namesDriveMapPassword(c.text), c.found) << c.text;
}

// Settings nested in one another, each read from a start of its own, would make the reads grow
// with the square of the text. Past its allowance of reads the search is in doubt, and then a text
// that holds a ':' and an '@' on a line may name a password, one that holds none does not.
TEST(TnConfigJudging, ATextTooCostlyToReadWholeIsInDoubt) {
  const std::string nested = repeated("#client_drive_map={\n", 20000);
  EXPECT_FALSE(namesDriveMapPassword(nested + "#x = X|u@s\n"));
  EXPECT_TRUE(namesDriveMapPassword(nested + "#x = X|u@s,client_drive_map=Z:|ann:pw@//s\n"));
}

TEST(TnConfigFile, ReadsARealFileAndReportsAMissingOne) {
  TempFolder folder;
  std::string big;
  for (int i = 0; i < 400; ++i)
    big += "key" + std::to_string(i) + " = value" + std::to_string(i) + "\r\n";
  const std::string path = folder.write("big.conf", big);
  const TnConfig config{tn(path)};
  EXPECT_TRUE(config.isLoaded());
  EXPECT_EQ(config.count(), 400);
  EXPECT_EQ(str(config.value("key399")), "value399");

  TnConfig missing;
  missing.setValue("kept", "1");
  missing.parseText("a = 1");
  ASSERT_TRUE(missing.isLoaded());
  missing.readFile(tn(folder.at("nothing.conf")));
  EXPECT_FALSE(missing.isLoaded());
  EXPECT_EQ(entriesOf(missing), (Entries{{"kept", "1"}, {"a", "1"}}));
  EXPECT_FALSE(TnConfig(tn(folder.at("nothing.conf"))).isLoaded());
}

TEST(TnConfigOptions, ValueHasSetRemoveEqualsMerge) {
  TnConfig config = configOf({{"a", "1"}, {"b", "2"}});
  EXPECT_EQ(str(config.value("missing")), "");
  EXPECT_TRUE(config.has("a"));
  EXPECT_FALSE(config.has("A"));
  config.setValue("a", config.value("a"));  // a value read from the set itself
  config.setValue("b", "3");
  EXPECT_EQ(entriesOf(config), (Entries{{"a", "1"}, {"b", "3"}}));
  EXPECT_TRUE(config.remove("b"));
  EXPECT_FALSE(config.remove("b"));

  const TnConfig subset = configOf({{"a", "1"}});
  EXPECT_TRUE(config.equals(subset));
  EXPECT_TRUE(configOf({{"a", "1"}, {"extra", "x"}}).equals(subset));
  EXPECT_FALSE(subset.equals(configOf({{"a", "1"}, {"extra", "x"}})));
  EXPECT_TRUE(subset.equals(configOf({{"a", "1"}, {"empty", ""}})));

  config.merge(configOf({{"a", "5"}, {"c", "6"}}));
  EXPECT_EQ(entriesOf(config), (Entries{{"a", "5"}, {"c", "6"}}));

  TnStringList names;
  names.append(new TnString("stale"));
  config.keys(names);
  EXPECT_EQ(names.count(), 2);
}

TEST(TnConfigCopy, CopiesAddressNameAndOptionsButNotTheLoadedState) {
  TnConfig source;
  source.parseText("a = 1\n");
  source.setName("s1").setAddress(TnAddress(0x0A000005u));

  const TnConfig copied(source);
  EXPECT_FALSE(copied.isLoaded());
  EXPECT_EQ(str(copied.name()), "s1");
  EXPECT_EQ(str(copied.address().text()), "10.0.0.5");
  EXPECT_EQ(entriesOf(copied), (Entries{{"a", "1"}}));

  TnConfig assigned;
  assigned.parseText("old = 1\n");
  assigned = source;
  EXPECT_TRUE(assigned.isLoaded());
  EXPECT_EQ(entriesOf(assigned), (Entries{{"a", "1"}}));

  TnConfig fresh;
  fresh.copyFrom(source);
  EXPECT_FALSE(fresh.isLoaded());
  source.setValue("a", "changed");
  EXPECT_EQ(str(fresh.value("a")), "1");
  EXPECT_EQ(str(assigned.value("a")), "1");
}

TEST(TnConfigRecord, BothFormsCarryAddressOptionsAndName) {
  TnConfig config = configOf({{"a", "1"}, {"b", "two words"}});
  config.setName("main").setAddress(TnAddress(0x7F000001u));
  TnString typeName;
  EXPECT_EQ(config.typeCode(), 50);
  EXPECT_EQ(str(config.typeName(typeName)), "config");

  const TnBytes configBytes = config.toBinary();
  // Version word, then the address under tag 1 as the first field.
  ASSERT_GT(configBytes.length(), 8);
  EXPECT_EQ(readNetShort(configBytes.data() + 4), 1);
  TnConfig fromBinary;
  ASSERT_EQ(fromBinary.fromBinary(configBytes.data(), configBytes.length()), kReadOk);

  const TnBytes configText = config.toText();
  const std::string written(configText.data(), static_cast<size_t>(configText.length()));
  EXPECT_LT(written.find("address"), written.find("options"));
  EXPECT_LT(written.find("options"), written.find("name"));
  // A record file holds the text inside a common parent element.
  const std::string text = "<pack>\n" + written + "\n</pack>";
  TnConfig fromText;
  ASSERT_EQ(fromText.fromText(text.c_str(), static_cast<int64_t>(text.size())), kReadOk);

  for (const TnConfig* back : {&fromBinary, &fromText}) {
    EXPECT_EQ(entriesOf(*back), entriesOf(config));
    EXPECT_EQ(str(back->name()), "main");
    EXPECT_EQ(back->address().value(), 0x7F000001u);
  }
}

TEST(TnConfigRecord, FactoryBuildsTheSetAndTheList) {
  std::unique_ptr<TnPack> set(createObject(50));
  std::unique_ptr<TnPack> list(createObject(51));
  EXPECT_NE(dynamic_cast<TnConfig*>(set.get()), nullptr);
  EXPECT_NE(dynamic_cast<TnConfigList*>(list.get()), nullptr);

  TnConfigList configs;
  configs.append(new TnConfig(configOf({{"k", "v"}})));
  const TnBytes configsBytes = configs.toBinary();
  TnConfigList back;
  ASSERT_EQ(back.fromBinary(configsBytes.data(), configsBytes.length()), kReadOk);
  ASSERT_EQ(back.count(), 1);
  EXPECT_EQ(str(back.at(0)->value("k")), "v");
}

TEST(TnConfigOutput, PrintListsOptionsInNameOrder) {
  const TnConfig config = configOf({{"b", "2"}, {"a", "1"}, {"", "e"}});
  testing::internal::CaptureStdout();
  config.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "items: 3\n0: =e\n1: a=1\n2: b=2\n");
}

TEST(TnConfigOutput, HostNameIsTheSystemsName) {
  char expected[1024];
  platformHostName(expected, sizeof expected);
  EXPECT_EQ(str(TnConfig::hostName()), expected);
}

}  // namespace

namespace {

// A list document: the version word, a count of 1, and then `fields` fields as given.
std::vector<unsigned char> listOfFields(const std::string& fieldHex, int fields) {
  std::vector<unsigned char> bytes = hex("00 00 00 01  00 01 00 01 00 00 00 01");
  const std::vector<unsigned char> field = hex(fieldHex);
  for (int i = 0; i < fields; ++i) bytes.insert(bytes.end(), field.begin(), field.end());
  return bytes;
}

// Every field after a positive count makes a whole option set, so five-byte char fields once
// made 150 times their size in memory; now a read makes at most kReadMemoryPerByte bytes per
// byte of its document (and the floor), and refuses the rest.
TEST(TnConfigListRead, ManyTinyFieldsStayWithinTheMemoryBound) {
  const std::vector<unsigned char> bytes = listOfFields("00 02 00 02 41", 100000);
  TnConfigList list;
  EXPECT_EQ(readBinary(list, bytes), kReadOverMemoryBound);
  const int64_t made = int64_t{list.count()} * TnConfigList::kElementMemory;
  EXPECT_LE(made, readMemoryFor(static_cast<int64_t>(bytes.size())));
  EXPECT_GT(list.count(), 0);

  // The text form: an empty item per set.
  std::string text = "<pack><version>1</version><object type='config_list'>";
  for (int i = 0; i < 100000; ++i) text += "<item/>";
  text += "</object></pack>";
  TnConfigList fromText;
  EXPECT_EQ(readText(fromText, text), kReadOverMemoryBound);
  EXPECT_LE(int64_t{fromText.count()} * TnConfigList::kElementMemory,
            readMemoryFor(static_cast<int64_t>(text.size())));
}

// What a writer makes reads back whole, however long: honest sets cost less than the bound.
TEST(TnConfigListRead, HonestListsReadWhole) {
  TnConfigList written;
  for (int i = 0; i < 20000; ++i) written.append(new TnConfig());
  written.append(new TnConfig());
  written.at(0)->setValue("key", "value");
  TnConfigList binary;
  ASSERT_EQ(readBinary(binary, packed(written)), kReadOk);
  EXPECT_EQ(binary.count(), written.count());
  EXPECT_EQ(str(binary.at(0)->value("key")), "value");

  const TnBytes writtenText = written.toText();
  const std::string text = std::string("<pack>\n") + writtenText.data() + "\n</pack>";
  TnConfigList fromText;
  ASSERT_EQ(readText(fromText, text), kReadOk);
  EXPECT_EQ(fromText.count(), written.count());
}

}  // namespace

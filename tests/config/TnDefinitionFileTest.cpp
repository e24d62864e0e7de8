/*
 * Tests for TnDefinitionFile: its tokenizers, self binding, parsing into sections with ranges,
 * parents and references, the limits on expansion, malformed input, reading from disk, and who
 * owns the sections. The helpers turn a parsed file into a map from section name to a sorted map
 * of key to value, so one EXPECT_EQ compares the whole result. Warnings are caught from standard
 * output through logged(), and from standard error where a test captures that stream itself. Every
 * parse starts from a fresh file unless a test reuses one on purpose.
 */
#include "config/TnDefinitionFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/TnConfigHash.h"
#include "support/TnFormTesting.h"
#include "support/TnTempFolder.h"

namespace {

using namespace std::string_literals;
using Entries = std::map<std::string, std::string>;
using Sections = std::map<std::string, Entries>;

// Asks the config for its key names, then looks up each value; the std::map sorts by key, so the
// order of entries inside the config is never compared.
Entries entriesOf(const TnConfig& config) {
  TnStringList names;
  config.keys(names);
  Entries entries;
  for (int i = 0; i < names.count(); ++i)
    entries[str(*names.at(i))] = str(config.value(*names.at(i)));
  return entries;
}

// Besides collecting entries, checks that each section reports the same name it was listed under.
Sections sectionsOf(const TnDefinitionFile& file) {
  TnStringList names;
  file.sectionNames(names);
  Sections sections;
  for (int i = 0; i < names.count(); ++i) {
    const TnConfig* section = file.section(*names.at(i));
    EXPECT_EQ(section->name(), *names.at(i));
    sections[str(*names.at(i))] = entriesOf(*section);
  }
  return sections;
}

// A new TnDefinitionFile per call, so no sections carry over from one case to the next.
Sections parsed(const std::string& text) {
  TnDefinitionFile file;
  file.parse(tn(text));
  return sectionsOf(file);
}

// What the parse wrote to the log, which goes to standard output here.
std::string logged(const std::function<void()>& work) {
  testing::internal::CaptureStdout();
  work();
  return testing::internal::GetCapturedStdout();
}

// Counts matches of start only at the beginning of the text or right after a '\n', so a "WARNING:
// " in the middle of a line is not counted; "WARNING: a\nWARNING: b" gives 2.
int countLines(const std::string& text, const std::string& start) {
  int count = 0;
  // The search resumes one byte past each hit, so matches that overlap are still found.
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    if (at == 0 || text[at - 1] == '\n') ++count;
  }
  return count;
}

// Marks as <x>, the contents of blocks and strings as 'x', words as they are.
std::string shownTokens(const std::string& text) {
  TnDefinitionTokens tokens;
  TnDefinitionFile::tokenize(tn(text), tokens);
  std::string shown;
  for (int i = 0; i < tokens.count(); ++i) {
    const TnDefinitionToken& token = *tokens.at(i);
    std::string piece = str(token.text);
    // Token kinds other than mark and text are shown bare.
    if (token.kind == TnDefinitionToken::Kind::mark) piece = "<" + piece + ">";
    if (token.kind == TnDefinitionToken::Kind::text) piece = "'" + piece + "'";
    // Pieces are joined with '|', so an empty token shows as nothing between bars, as in "x|" for
    // trailing blanks.
    shown += (i > 0 ? "|" : "") + piece;
  }
  return shown;
}

// Value tokens are joined with '|' and carry no kind marks.
std::string shownValueTokens(const std::string& value) {
  TnStringList tokens;
  TnDefinitionFile::tokenizeValue(tn(value), tokens);
  std::string shown;
  for (int i = 0; i < tokens.count(); ++i) shown += (i > 0 ? "|" : "") + str(*tokens.at(i));
  return shown;
}

// Each pair is input text and its shown tokens: '#' drops the rest of a line but keeps its CR, a
// backslash keeps a quote inside a string and a '}' inside a block, an unclosed string ends at its
// line break, an unclosed block takes the rest, unprintable bytes vanish, and trailing blanks
// leave one empty word.
TEST(TnDefinitionTokens, TextTokens) {
  const std::pair<std::string, std::string> cases[] = {
      {"a = b\n", "a|<=>|b|<\n>"},
      {"[node[1-2]] : base", "<[>|node|<[>|1-2|<]>|<]>|<:>|base"},
      {"k = \"a b\" x", "k|<=>|<\">|'a b'|<\">|x"},
      {"\"open\nx", "<\">|'open'|<\">|x"},
      {"\"\"", "<\">|''|<\">"},
      {"\"say \\\"hi\\\"\"", "<\">|'say \"hi\"'|<\">"},
      {"{a \\} =\nb}c", "'a } =\nb'|c"},
      {"{never closed", "'never closed'"},
      {"# note\rx#y", "<\r>|x"},
      {"a.b$c=d", "a.b$c|<=>|d"},
      {"C:\\dir}", "C|<:>|<\\>|dir|<}>"},
      {"x  \t", "x|"},
      {"\x01\x80"
       "a\x7f\tb\xff",
       "a|b"},
      {"\r\n", "<\r>|<\n>"},
  };
  // The input text is streamed as the failure message so a failing case can be told apart.
  for (const auto& [text, expected] : cases) EXPECT_EQ(shownTokens(text), expected) << text;
}

// Runs of blanks, '$', '{', '}', '.', '\\' and '\r' come out as tokens of their own, while a '\n'
// stays inside its token, as "l1\nl2" shows.
TEST(TnDefinitionTokens, ValueTokensAndSelfBinding) {
  const std::pair<std::string, std::string> tokens[] = {
      {"$self.x", "$|self|.|x"},
      {"${x}y", "$|{|x|}|y"},
      {"a  b\tc", "a|  |b|\t|c"},
      {"l1\nl2", "l1\nl2"},
      {"a\rb", "a|\r|b"},
      {"x\\y", "x|\\|y"},
      {"", ""},
  };
  for (const auto& [value, expected] : tokens)
    EXPECT_EQ(shownValueTokens(value), expected) << value;

  // bindSelf swaps "self" or "this" for the given name only when that word follows '$' or "${"
  // directly; "$selfish", "$ self" and "self $" stay as written, while "$$this" becomes "$$s1".
  const std::pair<std::string, std::string> bound[] = {
      {"$self.x", "$s1.x"}, {"${this}", "${s1}"}, {"$selfish", "$selfish"},
      {"self $", "self $"}, {"$ self", "$ self"}, {"$$this", "$$s1"},
      {"x$", "x$"},
  };
  for (const auto& [value, expected] : bound) {
    EXPECT_EQ(str(TnDefinitionFile::bindSelf("s1", tn(value))), expected) << value;
  }
}

// what names the case in failure output; expected holds every section the parse should leave.
struct ParseCase {
  const char* what;
  std::string text;
  Sections expected;
};

// The cases show several rules. Entries before any header land in "localhost". "[node[1-2]]" makes
// node1 and node2, and "01-03" keeps its zero padding. A child copies its parent's entries, and
// its own entries override them. "$x y" loses its blank and reads as "$xy", which gives 2. "$_"
// names the current section. A missing section or key gives an empty reference.
TEST(TnDefinitionParse, SectionsEntriesAndReferences) {
  const ParseCase cases[] = {
      {"entry before any header", "x = 1\n", {{"localhost", {{"x", "1"}}}}},
      {"headers alone", "[a]\n[b]\n", {{"a", {}}, {"b", {}}}},
      {"range header with a parent and $self",
       "[base]\ny = 2\n[node[1-2]] : base\nx = $self._\n",
       {{"base", {{"y", "2"}}},
        {"node1", {{"y", "2"}, {"x", "node1"}}},
        {"node2", {{"y", "2"}, {"x", "node2"}}}}},
      {"padded range and a comma list",
       "[render[01-03], extra]\nk = v\n",
       {{"render01", {{"k", "v"}}},
        {"render02", {{"k", "v"}}},
        {"render03", {{"k", "v"}}},
        {"extra", {{"k", "v"}}}}},
      {"own entries win over the parent's",
       "[p]\nx = 1\ny = 1\n[c] : p\ny = 2\n",
       {{"p", {{"x", "1"}, {"y", "1"}}}, {"c", {{"x", "1"}, {"y", "2"}}}}},
      {"blanks: lost unquoted, kept quoted and in blocks",
       "a = hello world\nb = \"hello world\"\nc = {hello world}\n",
       {{"localhost", {{"a", "helloworld"}, {"b", "hello world"}, {"c", "hello world"}}}}},
      {"plain references",
       "[s]\nx = 1\nxy = 2\na = $x\nb = \"${x}y\"\nc = \"$x y\"\nd = $x y\ne = ${x}\n",
       {{"s",
         {{"x", "1"},
          {"xy", "2"},
          {"a", "1"},
          {"b", "1y"},
          {"c", "1 y"},
          {"d", "2"},
          {"e", "1"}}}}},
      {"qualified references",
       "[a]\nk = A\n[b]\nr1 = $a.k\nr2 = \"${a.k}z\"\nr3 = $nosuch.k\nr4 = \"$a.\"\nr5 = $a._\n"
       "r6 = $_\nr7 = $a.none\n[c]\nv = $self.w\nw = $b.r1\n",
       {{"a", {{"k", "A"}}},
        {"b",
         {{"r1", "A"},
          {"r2", "Az"},
          {"r3", ".k"},
          {"r4", ""},
          {"r5", "a"},
          {"r6", "b"},
          {"r7", ""}}},
        {"c", {{"v", "A"}, {"w", "A"}}}}},
      {"qualified entry with a spaced '.'", "s . k = v\n", {{"s", {{"k", "v"}}}}},
      {"unspaced '.' is part of the key", "s.k = v\n", {{"localhost", {{"s.k", "v"}}}}},
      {"a lone word stops the parse", "a = 1\nlonely\nb = 2\n", {{"localhost", {{"a", "1"}}}}},
      {"trailing '$' is lost in expansion", "a = x$\n", {{"localhost", {{"a", "x"}}}}},
      {"unprintable bytes are absent",
       "a\x01 = \x80\xff"
       "1\x02\n",
       {{"localhost", {{"a", "1"}}}}},
      {"tokens after a quoted value start a new entry",
       "a = \"x\" b = 2\n",
       {{"localhost", {{"a", "x"}, {"b", "2"}}}}},
      {"a line break right after '='",
       "k =\nv w\nz = 1\n",
       {{"localhost", {{"k", "\nvw"}, {"z", "1"}}}}},
      {"a block may hold marks", "k = {=[\"}\n", {{"localhost", {{"k", "=[\""}}}}},
      {"the tokens of a key up to its '=' join",
       "{C:}\\ = /c\nC:\\proj = /p\na b = 1\n{a}}{b} = 2\n",
       {{"localhost", {{"C:\\", "/c"}, {"C:\\proj", "/p"}, {"ab", "1"}, {"a}b", "2"}}}}},
      {"${$} stands for a '$' that nothing expands",
       "[s]\nx = 1\n$ = d\na = \"${$}x $x\"\nb = \"${$}{x}${$}self\"\nc = {\\\\h\\c${$}}\nd = $$\n",
       {{"s",
         {{"x", "1"},
          {"$", "d"},
          {"a", "$x 1"},
          {"b", "${x}$self"},
          {"c", "\\\\h\\c$"},
          {"d", "d"}}}}},
  };
  // One check per case, labelled with its description.
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.what;
}

// The first parse made "old", so the second parse leaves the new "y = $x" in it as written; "new"
// is expanded, and its "$x" finds no x in itself and gives "".
TEST(TnDefinitionParse, SecondParseExpandsOnlyTheSectionsItCreated) {
  TnDefinitionFile file;
  file.parse("[old]\nx = 1\n");
  file.parse("[old]\ny = $x\n[new]\nz = $old.x\nw = $x\n");
  EXPECT_EQ(sectionsOf(file),
            (Sections{{"old", {{"x", "1"}, {"y", "$x"}}}, {"new", {{"z", "1"}, {"w", ""}}}}));
}

// The unknown parent is named on standard error and skipped, while the known parent "base" still
// gives "a" its entry b.
TEST(TnDefinitionParse, MissingParentIsReportedAndSkipped) {
  TnDefinitionFile file;
  testing::internal::CaptureStderr();
  file.parse("[base]\nb = 1\n[a] : nosuch base\nk = 1\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: a missing parent nosuch... skipping.\n");
  EXPECT_EQ(entriesOf(*file.section("a")), (Entries{{"b", "1"}, {"k", "1"}}));
}

// Plain keys and "$_" resolve in the first section argument, while "$self" and "$this" resolve in
// the second; the trailing lone '$' vanishes, giving "b a B A Bx ".
TEST(TnDefinitionExpand, DirectExpansionWithCurrentAndSelf) {
  TnDefinitionFile file;
  file.parse("[a]\nk = A\n[b]\nk = B\n");
  const TnConfig& a = *file.section("a");
  const TnConfig& b = *file.section("b");
  EXPECT_EQ(str(file.expandReferences(b, a, "$_ $self._ $k $this.k ${k}x $")), "b a B A Bx ");
}

// Each cut leaves a bounded value and one warning line in the log.
TEST(TnDefinitionExpand, CyclesAreCutWithAWarning) {
  // Each case pairs a text with the sections it leaves and the exact warning text it logs.
  const struct {
    const char* what;
    std::string text;
    Sections expected;
    std::string warning;
  } cases[] = {
      {"a key refers to itself",
       "[s]\nx = $self.x\n",
       {{"s", {{"x", ""}}}},
       "WARNING: s.x leads into a reference cycle at s.x... cut.\n"},
      {"two sections refer to each other",
       "[a]\nx = $b.y\n[b]\ny = $a.x\n",
       {{"a", {{"x", ""}}}, {"b", {{"y", ""}}}},
       "WARNING: b.y leads into a reference cycle at b.y... cut.\n"},
      {"a value that would double on every pass",
       "[s]\nx = \"a$self.x$self.x\"\n",
       {{"s", {{"x", "a"}}}},
       "WARNING: s.x leads into a reference cycle at s.x... cut.\n"},
      {"a cycle through a parent's copy",
       "[p]\nv = $self.v\n[c] : p\n",
       {{"p", {{"v", ""}}}, {"c", {{"v", ""}}}},
       "WARNING: c.v leads into a reference cycle at p.v... cut.\n"
       "WARNING: p.v leads into a reference cycle at p.v... cut.\n"},
  };
  for (const auto& c : cases) {
    Sections sections;
    // The parse runs inside the capture, so its result has to leave the lambda through the
    // reference.
    EXPECT_EQ(logged([&] { sections = parsed(c.text); }), c.warning) << c.what;
    EXPECT_EQ(sections, c.expected) << c.what;
  }
}

// Sections s0 ... sN, each key k referring to the next section's k through `reference`, written
// last first: expansion runs from the last created, so s0 meets a chain that is not yet expanded.
std::string chain(int levels, const std::string& reference, const std::string& leaf) {
  // Sections are written from s<levels> down to s0, and each '#' in the reference becomes the next
  // index; chain(2, "$s#.k", "end") gives "[s2]\nk = end\n[s1]\nk = $s2.k\n[s0]\nk = $s1.k\n".
  std::string text = "[s" + std::to_string(levels) + "]\nk = " + leaf + "\n";
  for (int i = levels - 1; i >= 0; --i) {
    std::string ref = reference;
    // The reference must hold at least one '#'; a second one is optional and gets the same index.
    ref.replace(ref.find('#'), 1, std::to_string(i + 1));
    if (ref.find('#') != std::string::npos) ref.replace(ref.find('#'), 1, std::to_string(i + 1));
    text += "[s" + std::to_string(i) + "]\nk = " + ref + "\n";
  }
  return text;
}

// Reads key k of section s<section>.
std::string valueOf(const TnDefinitionFile& file, int section) {
  return str(file.section(tn("s" + std::to_string(section)))->value("k"));
}

// Each key doubles the next one, with no cycle.
TEST(TnDefinitionExpand, RunawayGrowthLeavesTheValueAsWritten) {
  TnDefinitionFile byCount;
  const std::string countLog =
      logged([&] { byCount.parse(tn(chain(16, "\"$s#.k$s#.k\"", "leaf"))); });
  // The 2^14 references below s3 pass the limit of one value; the 2^13 below s4 do not.
  EXPECT_EQ(countLines(countLog, "WARNING: "), 4);
  // The warning for s0 comes first in the log, at offset 0.
  EXPECT_EQ(countLog.find("WARNING: s0.k grows without end when expanded... left unexpanded.\n"),
            0u);
  EXPECT_EQ(valueOf(byCount, 0), "$s1.k$s1.k");
  EXPECT_EQ(valueOf(byCount, 3), "$s4.k$s4.k");
  // s4 sits twelve doublings above the four-byte leaf, so it holds 4 << 12 = 16384 bytes.
  EXPECT_EQ(valueOf(byCount, 4).size(), 4u << 12);

  // s0 would grow by 5 MB, s1 by 2.5 MB.
  TnDefinitionFile byBytes;
  const std::string bytesLog =
      logged([&] { byBytes.parse(tn(chain(9, "\"$s#.k$s#.k\"", std::string(10000, 'x')))); });
  EXPECT_EQ(bytesLog, "WARNING: s0.k grows without end when expanded... left unexpanded.\n");
  EXPECT_EQ(valueOf(byBytes, 0), "$s1.k$s1.k");
  EXPECT_EQ(valueOf(byBytes, 1).size(), 10000u << 8);
}

// Single references over 69 levels: s6 is 63 references above the leaf and expands fully, while s0
// through s5 stay as written, with one warning each.
TEST(TnDefinitionExpand, DeepChainsStopAtTheDepthLimit) {
  TnDefinitionFile file;
  const std::string log = logged([&] { file.parse(tn(chain(69, "$s#.k", "end"))); });
  EXPECT_EQ(countLines(log, "WARNING: "), 6);
  EXPECT_EQ(valueOf(file, 0), "$s1.k");
  EXPECT_EQ(valueOf(file, 5), "$s6.k");
  EXPECT_EQ(valueOf(file, 6), "end");
}

// Both headers are refused with one warning each, and the parse goes on to "[ok]", so the limit on
// names from one range lies at or below 200000.
TEST(TnDefinitionLimits, OversizedRangeHeadersNameNoSections) {
  for (const char* header : {"n[1-2000000000]", "n[1-200000]"}) {
    Sections sections;
    const std::string log =
        logged([&] { sections = parsed("[" + std::string(header) + "]\nk = 1\n[ok]\nk = 2\n"); });
    EXPECT_EQ(log, "WARNING: " + std::string(header) + " names too many sections... skipping.\n");
    EXPECT_EQ(sections, (Sections{{"ok", {{"k", "2"}}}}));
  }
}

// Each copy of p carries 100 values of 10000 bytes, about 1 MB, so copying it into 1000 sections
// passes the budget; the parse stops, "after" is never made, and c1 already holds all 100 keys.
TEST(TnDefinitionLimits, ParentCopiesBeyondTheBudgetStopTheParse) {
  std::string text = "[p]\n";
  for (int i = 0; i < 100; ++i)
    text += "key" + std::to_string(i) + " = " + std::string(10000, 'v') + "\n";
  text += "[c[1-1000]] : p\n[after]\nk = 1\n";
  TnDefinitionFile file;
  const std::string log = logged([&] { file.parse(tn(text)); });
  EXPECT_EQ(log, "WARNING: definition text too large... the rest is not read.\n");
  EXPECT_EQ(file.section("after"), nullptr);
  EXPECT_EQ(file.section("c1")->count(), 100);
}

// Truncated anywhere, malformed text parses within its bounds (the sanitizers watch every read).
TEST(TnDefinitionLimits, MalformedTextNeverBreaksTheReader) {
  // The literal has the s suffix, so the embedded '\0' and the bytes after it stay in the string.
  const std::string nasty =
      "[a[1-3]] : [x\n\"k\" = \"v\\\n{b . = {\\}$${self.}\n$ = $.\n[[]]]\x01\x80\0 \\ \t"s;
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  // Every byte value, twice over, and a section that refers to itself through its own name.
  std::vector<std::string> texts = {everyByte + everyByte, "[a] : a\nk = $a.k$a.k"};
  // Every prefix of the nasty text, from empty to whole, is parsed.
  for (size_t n = 0; n <= nasty.size(); ++n) texts.push_back(nasty.substr(0, n));
  // Standard error is captured and thrown away as well, since only surviving the reads matters
  // here.
  testing::internal::CaptureStderr();
  logged([&] {
    for (const std::string& text : texts) parsed(text);
  });
  testing::internal::GetCapturedStderr();
  // An unclosed string ends at its line; an unclosed header takes the rest of the text.
  EXPECT_EQ(parsed("a = 1\nb = \"open\n[x\nc = 2\n"),
            (Sections{{"localhost", {{"a", "1"}, {"b", "open"}}}, {"xc=2", {}}}));
}

// The CRLF file loses its CRs both at line ends and inside the block, so "{a\r\nb}" reads as
// "a\nb".
TEST(TnDefinitionFileIo, ReadsARealFile) {
  TempFolder folder;
  const std::string path =
      folder.write("maps.def", "[direct]\r\nroot = C:\\dir\r\n[logical]\r\nx = {a\r\nb}\r\n");
  const TnDefinitionFile file{tn(path)};
  EXPECT_EQ(sectionsOf(file),
            (Sections{{"direct", {{"root", "C:\\dir"}}}, {"logical", {{"x", "a\nb"}}}}));
  // A path that does not exist gives a file with no sections.
  EXPECT_EQ(sectionsOf(TnDefinitionFile(tn(folder.at("missing.def")))), Sections{});
}

// Covers sectionNames appending to a list that already holds items, the print format, copySections
// making a deep copy, a binary round trip that keeps the empty section t, the type code and type
// name, and releaseSections handing the sections to the caller.
TEST(TnDefinitionFileIo, NamesPrintCopyAndRelease) {
  TnDefinitionFile file;
  file.parse("[s]\nk = v\n[t]\n");

  TnStringList names;
  names.append(new TnString("pre"));
  file.sectionNames(names);
  ASSERT_EQ(names.count(), 3);
  EXPECT_EQ(str(*names.at(0)), "pre");

  TnDefinitionFile single;
  single.parse("[s]\nk = v\n");
  testing::internal::CaptureStdout();
  single.print();
  // print() shows each value in single quotes under its header.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[s]\nk = 'v'\n");

  TnConfigHash copy = file.copySections();
  // Changing the copy must leave the file's own section untouched.
  copy.find("s")->setValue("k", "changed");
  EXPECT_EQ(str(file.section("s")->value("k")), "v");

  const TnBytes copyBytes = copy.toBinary();
  TnConfigHash back;
  ASSERT_EQ(back.fromBinary(copyBytes.data(), copyBytes.length()), kReadOk);
  EXPECT_EQ(back.count(), 2);
  EXPECT_EQ(str(back.find("s")->value("k")), "changed");
  EXPECT_EQ(str(back.find("t")->name()), "t");
  TnString typeName;
  EXPECT_EQ(back.typeCode(), 51);
  EXPECT_EQ(str(back.typeName(typeName)), "config_list");

  std::vector<std::unique_ptr<TnConfig>> held;
  // The unique_ptrs take the sections, and after releaseSections the file no longer returns them
  // while they stay readable.
  held.emplace_back(file.section("s"));
  held.emplace_back(file.section("t"));
  file.releaseSections();
  EXPECT_EQ(file.section("s"), nullptr);
  EXPECT_EQ(str(held[0]->value("k")), "v");
}

}  // namespace

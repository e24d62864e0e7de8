/*
 * Checks the config layer's bit-flag vocabularies by running each formatter and parser pair
 * against one table of named bits. Each table entry lists its rows in the order the formatter
 * writes them, plus the bits that have no name. The generic tests walk every table to check single
 * names, the full mask, zero and repeated names. Further tests pin down how the parser treats
 * integers, spacing, case and punctuation, which texts isValidJobFlags accepts, and that parsing
 * reads only the bytes inside a string's length, even for hostile input.
 */
#include "config/TnFlags.h"
#include "support/TnFormTesting.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// One named bit. The name is the exact lower-case word the formatter writes and the parser
// accepts.
struct Row {
  int32_t bit;
  std::string name;
};

// One vocabulary under test: a formatter and parser pair, its rows, and the bits it has no name
// for.
struct VocabularyCase {
  const char* what;
  TnString (*format)(int32_t);
  int32_t (*parse)(const TnString&);
  std::vector<Row> rows;  // in the order the formatter writes them
  int32_t unnamedBits;    // bits with no name, formatted as nothing
};

// Built once on first call as a function-local static and shared by every test. Row order matters
// because the full-mask test compares against the names joined in row order: the worker rows put
// 0x2 before 0x1, so formatWorkerFlags(0x3) writes "dynamic,dedicated".
const std::vector<VocabularyCase>& vocabularies() {
  static const std::vector<VocabularyCase> all = {
      {"log categories",
       formatLogCategories,
       parseLogCategories,
       {{0x1, "startup"},   {0x2, "work"},        {0x4, "subjob"},     {0x8, "job"},
        {0x10, "host"},     {0x20, "log"},        {0x40, "admin"},     {0x80, "command"},
        {0x100, "query"},   {0x200, "sync"},      {0x400, "queue"},    {0x800, "callback"},
        {0x1000, "debug"},  {0x2000, "error"},    {0x4000, "warning"}, {0x8000, "security"},
        {0x10000, "auth"},  {0x20000, "preempt"}, {0x40000, "memory"}, {0x80000, "web"},
        {0x100000, "info"}, {0x400000, "file"}},
       0x200000},
      {"supervisor state",
       formatSupervisorStateFlags,
       parseSupervisorStateFlags,
       {{0x1, "reject_submit"}, {0x2, "stop_activity"}, {0x4, "enforce_password"}},
       0x8},
      {"worker",
       formatWorkerFlags,
       parseWorkerFlags,
       {{0x2, "dynamic"},
        {0x1, "dedicated"},
        {0x4, "auto_mount"},
        {0x8, "remove_logs"},
        {0x10, "load_profile"},
        {0x40, "rotate_logs"},
        {0x20, "ssl"},
        {0x80, "enable_winbind"},
        {0x100, "disable_quickboot"}},
       0x200},
      {"supervisor",
       formatSupervisorFlags,
       parseSupervisorFlags,
       {{0x1, "enforce_password"},
        {0x2, "host_recontact"},
        {0x4, "heartbeat_monitor"},
        {0x800, "running_monitor"},
        {0x8, "clone_logs"},
        {0x10, "remove_logs"},
        {0x20, "master"},
        {0x40, "ssl"},
        {0x80, "multicast"},
        {0x100, "schedule"},
        {0x400, "stub_optimize"},
        {0x200, "rotate_logs"},
        {0x1000, "retry_busy"},
        {0x2000, "ignore_duplicate_peer"},
        {0x4000, "enable_max_connections"},
        {0x8000, "enable_prediction"},
        {0x10000, "disable_submit_check"},
        {0x20000, "archive_jobs"}},
       0x40000},
      {"callback languages",
       formatCallbackLanguages,
       parseCallbackLanguages,
       {{0x1, "tarn"},
        {0x2, "perl"},
        {0x4, "python"},
        {0x8, "post"},
        {0x10, "mail"},
        {0x20, "dependency"}},
       0x40},
      {"notify categories",
       formatNotifyCategories,
       parseNotifyCategories,
       {{0x1, "job"},
        {0x2, "subjob"},
        {0x4, "work"},
        {0x8, "callback"},
        {0x10, "user"},
        {0x20, "admin"},
        {0x40, "mail"}},
       0x80},
      {"job, subjob and work",
       formatJobSubjobWorkMask,
       parseJobSubjobWorkMask,
       {{0x1, "job"}, {0x2, "subjob"}, {0x4, "work"}},
       0x8},
      {"client",
       formatClientFlags,
       parseClientFlags,
       {{0x40, "ssl"}, {0x80, "restrict_domain"}},
       0x3f},
      {"lazy and log times",
       formatLazyLogTimesMask,
       parseLazyLogTimesMask,
       {{0x1, "lazy"}, {0x2, "log_times"}},
       0x4},
      {"job",
       formatJobFlags,
       parseJobFlags,
       {{0x1, "uninterruptible"},
        {0x2, "memory_hard_limit"},
        {0x4, "grid"},
        {0x40, "thrifty"},
        {0x20, "expand"},
        {0x8, "auto_mount"},
        {0x10, "export_environment"},
        {0x100, "host_list"},
        {0x200, "elite"},
        {0x400, "mail"},
        {0x800, "disable_windows_job_object"},
        {0x1000, "disable_cpu_limit"},
        {0x2000, "disable_auto_complete"}},
       0x80},
      {"permissions",
       formatPermissions,
       parsePermissions,
       {{0x1, "submit_job"},
        {0x2, "submit_callback"},
        {0x4, "submit_global_callback"},
        {0x8, "bump"},
        {0x10, "kill"},
        {0x20, "remove"},
        {0x40, "modify"},
        {0x80, "preempt"},
        {0x100, "block"},
        {0x200, "interrupt"},
        {0x400, "complete"},
        {0x800, "unblock"},
        {0x1000, "suspend"},
        {0x2000, "resume"},
        {0x4000, "retry"},
        {0x100000, "reset"},
        {0x8000, "requeue"},
        {0x10000, "migrate"},
        {0x20000, "shove"},
        {0x40000, "fail"},
        {0x80000, "retire"},
        {0x8000000, "lock_host"},
        {0x10000000, "sudo_admin"},
        {0x20000000, "impersonate"},
        {0x40000000, "admin"}},
       0x200000 | 0x4000000},
  };
  return all;
}

// Upper-cases byte by byte. The cast to unsigned char keeps toupper defined for bytes above 0x7f.
std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Checks each row on its own. Formatting its bit yields exactly its name, and parsing the name
// yields exactly its bit. The upper-case name parses as 0, so names are matched case-sensitively.
TEST(TnFlags, EveryNameFormatsAndParsesAlone) {
  for (const auto& v : vocabularies()) {
    for (const Row& row : v.rows) {
      EXPECT_EQ(str(v.format(row.bit)), row.name) << v.what;
      EXPECT_EQ(v.parse(tn(row.name)), row.bit) << v.what << ": " << row.name;
      EXPECT_EQ(v.parse(tn(upperCase(row.name))), 0) << v.what << ": " << row.name;
    }
  }
}

// ORs every row's bit and joins the names with commas, with no trailing comma. For job, subjob and
// work this gives mask 0x7 and "job,subjob,work". Adding unnamedBits must leave the text
// unchanged, so unnamed bits are dropped rather than printed as a number.
TEST(TnFlags, FullMaskWritesNamesInRowOrderAndReadsBack) {
  for (const auto& v : vocabularies()) {
    int32_t mask = 0;
    std::string names;
    for (const Row& row : v.rows) {
      mask |= row.bit;
      names += (names.empty() ? "" : ",") + row.name;
    }
    EXPECT_EQ(str(v.format(mask)), names) << v.what;
    EXPECT_EQ(str(v.format(mask | v.unnamedBits)), names) << v.what;
    EXPECT_EQ(v.parse(tn(names)), mask) << v.what;
  }
}

// A mask with no named bits formats as the literal "0", not as an empty string. Texts made only of
// separators or unknown words parse to 0. So do names wrapped in quotes or braces, which shows
// that items are matched whole and not stripped.
TEST(TnFlags, NothingNamedFormatsAsZeroAndParsesAsZero) {
  for (const auto& v : vocabularies()) {
    EXPECT_EQ(str(v.format(0)), "0") << v.what;
    EXPECT_EQ(str(v.format(v.unnamedBits)), "0") << v.what;
    for (const char* text : {"", ",", "bogus", "bogus,other", " , ", "\"ssl\"", "{ssl}"}) {
      EXPECT_EQ(v.parse(text), 0) << v.what << ": " << text;
    }
  }
}

// Parsing ORs the bits together, so a name given three times, with or without spaces around the
// comma, still gives its single bit. The last check shows that "uninterruptable" is taken as
// another spelling of the 0x1 job bit.
TEST(TnFlags, RepeatedNamesSetTheirBitOnce) {
  for (const auto& v : vocabularies()) {
    for (const Row& row : v.rows) {
      const std::string twice = row.name + "," + row.name + " , " + row.name;
      EXPECT_EQ(v.parse(tn(twice)), row.bit) << v.what << ": " << twice;
    }
  }
  EXPECT_EQ(parseClientFlags("ssl,ssl"), 0x40);
  EXPECT_EQ(parseJobFlags("uninterruptable,uninterruptible"), 0x1);
}

// Spot checks where row order differs from bit order. 0x61 is 0x1|0x40|0x20 and is written
// uninterruptible, thrifty, expand. 0x108000 writes reset before requeue, even though reset is the
// higher bit. formatLogCategories(-1) has every bit set, so it starts with the two lowest rows.
TEST(TnFlags, NamedExamples) {
  EXPECT_EQ(str(formatWorkerFlags(0x3)), "dynamic,dedicated");
  EXPECT_EQ(str(formatJobFlags(0x61)), "uninterruptible,thrifty,expand");
  EXPECT_EQ(str(formatSupervisorFlags(0x801)), "enforce_password,running_monitor");
  EXPECT_EQ(str(formatPermissions(0x108000)), "reset,requeue");
  EXPECT_EQ(str(formatSupervisorStateFlags(0x7)), "reject_submit,stop_activity,enforce_password");
  EXPECT_EQ(parseSupervisorStateFlags("reject_submit,stop_activity,enforce_password"), 0x7);
  EXPECT_EQ(str(formatLogCategories(-1)).substr(0, 13), "startup,work,");
}

// A decimal integer counts as the mask only when it is the entire text: "007" gives 7, "-1" gives
// -1, and an overflowing value clamps to 2147483647. "64,128" gives 0, and in "8,ssl" the number
// is ignored and only ssl counts. Spaces around names are trimmed, yet " 64" and "+64" are not
// read as numbers. Empty items from a trailing or doubled comma are skipped.
TEST(TnFlags, ParserTakesWholeIntegersButNotMixedOnes) {
  struct Case {
    const char* text;
    int32_t mask;
  } cases[] = {
      {" ssl , restrict_domain ", 0xC0},
      {"64", 64},
      {"-1", -1},
      {"-", 0},
      {"007", 7},
      {"3", 3},
      {"99999999999", 2147483647},
      {"8,ssl", 0x40},
      {"64,128", 0},
      {" 64", 0},
      {"+64", 0},
      {"SSL", 0},
      {"ssl,", 0x40},
      {"ssl,,restrict_domain", 0xC0},
  };
  for (const auto& c : cases) EXPECT_EQ(parseClientFlags(c.text), c.mask) << c.text;
  // The alias parses to 0x1 and formats back under the single written name.
  EXPECT_EQ(parseJobFlags("uninterruptable"), 0x1);
  EXPECT_EQ(parseJobFlags("8,grid"), 0x4);
  EXPECT_EQ(str(formatJobFlags(parseJobFlags("uninterruptable"))), "uninterruptible");
}

// Stricter than parsing. A whole integer, the empty string and lists of known names, the alias
// included, are valid, and so is "8,grid". Unknown or wrong-case names, empty items as in
// "grid,,elite", "," and "grid, ", braces, and "0,grid" are invalid.
TEST(TnFlags, IsValidJobFlags) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"grid,elite", true},
      {"12", true},
      {"0", true},
      {"-1", true},
      {"", true},
      {"8,grid", true},
      {"uninterruptable", true},
      {"grid,bogus", false},
      {"grid,,elite", false},
      {"0,grid", false},
      {",", false},
      {"grid, ", false},
      {"Grid", false},
      {"{grid}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidJobFlags(c.text), c.valid) << c.text;
}

TEST(TnFlags, MalformedTextsStayWithinTheirBytes) {
  // "ssl," in a buffer whose stale bytes after the terminator read "restrict_domain".
  TnString cut = tn("ssl,restrict_domain");
  // Shortening the length to 4 leaves only "ssl," visible. The result must be 0x40 alone, which
  // shows the parser did not read on into the stale restrict_domain.
  cut.assign(cut.cStr(), 4);
  EXPECT_EQ(parseClientFlags(cut), 0x40);
  TnString openQuote = tn("ssl,\"restrict_domain\",ssl");
  // Length 6 cuts the text inside the opening quote of the second item. The unterminated quote
  // must not pull in the bytes beyond it.
  openQuote.assign(openQuote.cStr(), 6);
  EXPECT_EQ(parseClientFlags(openQuote), 0x40);

  std::string many;
  // About 160,000 bytes of repeated names, open braces and quotes, to check long input with
  // unbalanced punctuation.
  for (int i = 0; i < 20000; ++i) many += "ssl,{,\",";
  const std::string hostile[] = {
      "\"",     "'",      "{",    "}",      "\\",       "ssl,\"",       "ssl,{", "ssl,'a",
      "ssl,\\", "{{{{{{", "\"\\", ",,,,,,", "\t\r\n ,", "ssl,\xff\xfe", many,
  };
  for (const std::string& text : hostile) {
    const TnString t = tn(text);
    for (const auto& v : vocabularies()) {
      // Only the whole items "ssl" may match, and "ssl" is 0x40 or 0x20 where it is a name.
      EXPECT_EQ(v.parse(t) & ~(0x40 | 0x20), 0) << v.what;
    }
    isValidJobFlags(t);  // must merely return
  }
  // A std::string built with an explicit length keeps the bytes after a NUL. "ssl\0,ssl" gives
  // 0x40 and "ssl\0" alone gives 0, so the NUL stays part of the first item instead of ending the
  // text.
  EXPECT_EQ(parseClientFlags(tn(std::string("ssl\0,ssl", 8))), 0x40);
  EXPECT_EQ(parseClientFlags(tn(std::string("ssl\0", 4))), 0);
}

}  // namespace

// Job selections read from a primitive's arguments, as a script writes them, with the reports
// that refuse them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "maxscript/TnJobSelection.h"
#include "platform/scripthost/ScriptError.h"
#include "tests/maxscript/ScriptValueFixture.h"
#include "tests/maxscript/TnSelectionShown.h"

namespace {

// The outcome of one selection: whether parsing succeeded, the command as selectionShown prints
// it, and the runtime errors it reported.
struct Selection {
  bool selected = false;
  std::string shown;
  std::vector<std::string> reports;
};

// The arguments are read as script literals after a dummy function name. Taking the runtime errors
// clears them, so each call sees only its own reports.
Selection select(const std::string& arguments) {
  ScriptCall call;
  ScriptLineFault fault;
  EXPECT_EQ(readScriptLine("f " + arguments, call, fault), ScriptLineKind::kCall) << arguments;
  std::vector<Value*> args = makeScriptArguments(call);
  TnCommand command;
  Selection selection;
  // The parser writes the filters and job ids into the command it is given, so shown reflects
  // whatever it stored even on refusal.
  selection.selected = parseJobSelection(args.data(), static_cast<int>(args.size()), command);
  selection.shown = selectionShown(command);
  selection.reports = takeRuntimeErrors();
  return selection;
}

using JobSelectionTest = ScriptValueTest;

// Filters print in a fixed order that does not depend on where they appear among the arguments. An
// id of 0 ends the ids, so later ones are dropped and a 0 alone leaves none, yet the selection
// still succeeds. Text ids read their leading number ("abc" is 0, "12x7" is 12), and both parts of
// "job.sub" saturate at 2147483647. An option after an id reads as id 0.
TEST_F(JobSelectionTest, ReadsFiltersInTheirOrderThenJobIds) {
  const struct {
    const char* arguments;
    const char* shown;
  } cases[] = {
      {"\"-running\" 12", "12 | status: running "},
      {"\"-status\" \"running,pending\" \"-complete\" 7", "7 | status: running pending complete "},
      {"\"-running\" \"-none\" \"-pending\" \"-complete\" 7",
       "7 | status: complete none pending running "},
      {"\"-user\" \"alice,bob\" \"-priority\" \">50\" 3", "3 | priority: >50 | user: alice bob "},
      {"\"-cpus\" \"2\" \"-cluster\" \"/a\" \"-name\" \"n\" \"-user\" \"u\" \"-priority\" \"1\" "
       "\"-pgrp\" \"g\" \"-pid\" \"p\" 1",
       "1 | pid: p | pgrp: g | priority: 1 | user: u | name: n | cluster: /a | cpus: 2 "},
      {"\"-user\" \"\\t,\\n\" \"-status\" \"\" \"-none\" 1", "1 | user: | status: none "},
      {"\"-user\" \"bob\" \"0\"", "| user: bob "},
      {"12 0 13", "12 "},
      {"12 \"12\" 12.0 \"12.3\" \"12.\" \".5\" \"abc\" \"12x7\"", "12 12 12.0 12.3 12.0 0.5 0 12 "},
      {"\"99999999999\" \"1.99999999999\"", "2147483647 1.2147483647 "},
      {"#(\"Hash\", \"priority\", 5) 4", "4 "},
      {"12 \"-running\"", "12 0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Selection selection = select(c.arguments);
    EXPECT_TRUE(selection.selected);
    EXPECT_EQ(selection.shown, c.shown);
    EXPECT_TRUE(selection.reports.empty());
  }
}

// Every refusal returns false with exactly one report and the test process keeps running, even for
// help and version requests. A prefix matching several options lists every candidate.
TEST_F(JobSelectionTest, RefusesWithTheParsersMessageAndNeverEndsTheProcess) {
  const struct {
    const char* arguments;
    const char* report;
  } cases[] = {
      {"", "you must specify at least one jobid"},
      {"\"-running\" \"-user\" \"bob\"", "you must specify at least one jobid"},
      {"\"-p\" 12",
       "ERROR: ambiguous option '-p'\n\tcould be:\n\t\t-pending\n\t\t-pid\n\t\t-pgrp\n"
       "\t\t-priority\n"},
      {"\"-frobnicate\" 12", "ERROR: unknown option -frobnicate\n"},
      {"\"-user\"", "ERROR: parameter '-user' missing input\n"},
      {"\"-help\" 12", "ERROR: help requested\n"},
      {"\"-h\" 12", "ERROR: help requested\n"},
      {"\"-version\" 12", "ERROR: version requested\n"},
      {"\"-v\" 12", "ERROR: version requested\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Selection selection = select(c.arguments);
    EXPECT_FALSE(selection.selected);
    // Exactly one report: no refusal may add a second message or none at all.
    ASSERT_EQ(selection.reports.size(), 1u);
    EXPECT_EQ(selection.reports[0], c.report);
  }
}

}  // namespace

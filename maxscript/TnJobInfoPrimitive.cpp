/*
 * Implements the job information primitive. The arguments' texts go through an option parser that
 * fails instead of handling -help. Filters for the ids, the user and the status are then added to
 * a query, in that order. -long adds the subjobs field, and the supervisor's job list becomes the
 * result under an allowance.
 */
#include "maxscript/TnJobInfoPrimitive.h"

#include <memory>

#include "api/TnLocalIdentity.h"
#include "api/TnQueries.h"
#include "api/TnQueryFilters.h"
#include "core/TnOptionParser.h"
#include "maxscript/TnPrimitiveSupport.h"
#include "model/job/TnQuery.h"

namespace {

// The status flags with the decimal status codes they ask for, in the order the codes are added.
struct StatusFlag {
  const char* name;
  const char* code;
};
constexpr StatusFlag kStatusFlags[] = {
    {"complete", "16"}, {"none", "0"}, {"pending", "320"}, {"running", "336"}};

void registerOptions(TnOptionParser& parser) {
  // "long" is registered as a flag, but it adds a field rather than a filter.
  for (const char* flag : {"running", "complete", "pending", "none", "long"}) parser.addFlag(flag);
  parser.addString("user");
}

// One "id" filter whose one value is the job ids joined with ",".
void addIdFilter(const TnOptionParser& parser, TnQuery& query) {
  // Without positional ids, no id filter is added, and the other filters alone select the jobs.
  if (parser.positionalCount() == 0) return;
  TnStringList ids;
  // Positionals "12" and "13.1" become the single value "12,13.1".
  for (int i = 0; i < parser.positionalCount(); ++i) ids.append(new TnString(parser.positional(i)));
  query.filterList().append(new TnFilter(TnString("id"), ids.joinStrings(",")));
}

// The current user's jobs unless -user names others; -user all selects every user's.
void addUserFilter(const TnOptionParser& parser, TnQuery& query) {
  TnString user;
  // Without -user, the filter names the current user from userName().
  if (!parser.stringValue("user", user)) {
    query.filterList().append(new TnFilter(TnString("user"), userName()));
  } else if (!(user == TnString("all"))) {
    // When makeFilter gives none, no user filter is added.
    if (std::unique_ptr<TnFilter> filter = makeFilter(TnString("user"), user)) {
      query.filterList().append(filter.release());
    }
  }
}

void addStatusFilter(const TnOptionParser& parser, TnQuery& query) {
  auto status = std::make_unique<TnFilter>(TnString("status"));
  for (const StatusFlag& flag : kStatusFlags) {
    // The codes follow kStatusFlags order, so -running -complete adds "16" and then "336".
    if (flagGiven(parser, flag.name)) status->fields().append(new TnField(TnString(flag.code)));
  }
  // With no status flag given, no status filter is added.
  if (status->fields().count() > 0) query.filterList().append(status.release());
}

}  // namespace

Value* tnJobInfo(Value** args, int count) {
  TnStringList texts;
  appendArgumentTexts(args, count, texts);
  TnOptionParser parser(TnOptionParser::HelpAction::kFailParse);
  registerOptions(parser);
  if (!parser.parse(texts)) {
    reportFailure("Unable to parse args.");
    return &undefined;
  }
  TnQuery query;
  addIdFilter(parser, query);
  addUserFilter(parser, query);
  addStatusFilter(parser, query);
  if (flagGiven(parser, "long")) query.fieldList().append(new TnField(TnString("subjobs")));
  TnResultAllowance allowance;
  TnJobList jobs;
  if (!jobInfo(query, jobs)) return supervisorFailure();
  return jobListResult(jobs, allowance);
}

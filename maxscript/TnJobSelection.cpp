/*
 * Reads a job selection from a primitive's arguments. The texts are parsed as options, the
 * positional arguments are the job ids, and each filter option and status flag adds to the
 * command's filters. parseJobSelection reports and fails before touching the command when parsing
 * fails or no positional is given. Otherwise, ids are appended before filters.
 */
#include "maxscript/TnJobSelection.h"

#include <limits>
#include <memory>

#include "api/TnQueryFilters.h"
#include "core/TnOptionParser.h"
#include "maxscript/TnPrimitiveSupport.h"

namespace {

// The status flags, each adding its own word to the status filter, in the order they are added.
constexpr const char* kStatusFlags[] = {"complete", "none", "pending", "running"};
// The options that each add a filter of their own name, in the order the filters are added.
constexpr const char* kFilterOptions[] = {"pid",  "pgrp",    "priority", "user",
                                          "name", "cluster", "cpus"};

void registerOptions(TnOptionParser& parser) {
  for (const char* flag : {"running", "complete", "pending", "none"}) parser.addFlag(flag);
  for (const char* name :
       {"status", "user", "name", "pid", "pgrp", "priority", "cluster", "cpus"}) {
    parser.addString(name);
  }
}

// Reads a run of decimal digits at `at`, holding at the largest 32-bit value past it.
int32_t readDigits(const char* bytes, int32_t length, int32_t& at) {
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  int32_t value = 0;
  for (; at < length && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
    const int32_t digit = bytes[at] - '0';
    // This stops at the largest value instead of overflowing. For value 214748364 and digit 8, the
    // bound is (2147483647 - 8) / 10 = 214748363, so the result holds at 2147483647. With digit 7,
    // the bound is 214748364, which is not exceeded, so the result is exactly 2147483647. Once
    // there, it stays there.
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return value;
}

void appendJobIds(const TnOptionParser& parser, TnCommand& command) {
  for (int i = 0; i < parser.positionalCount(); ++i) {
    const TnString& text = parser.positional(i);
    // An exact "0" ends the ids: earlier ones are kept and later ones are ignored. "00" is not "0"
    // and reads as job 0.
    if (text == TnString("0")) return;
    int32_t jobId = 0;
    int32_t subId = -1;
    parseJobIdText(text, jobId, subId);
    command.jobIdList().append(new TnJobId(jobId, subId));
  }
}

void appendFilters(const TnOptionParser& parser, TnCommand& command) {
  TnString value;
  for (const char* name : kFilterOptions) {
    if (!parser.stringValue(name, value)) continue;
    if (std::unique_ptr<TnFilter> filter = makeFilter(name, value)) {
      command.filterList().append(filter.release());
    }
  }
  std::unique_ptr<TnFilter> status;
  // A -status value starts the status filter. When there is no value, or makeFilter gives none,
  // the filter starts empty, and the flags then add their words to it.
  if (parser.stringValue("status", value)) status = makeFilter("status", value);
  if (!status) status = std::make_unique<TnFilter>(TnString("status"));
  for (const char* flag : kStatusFlags) {
    if (flagGiven(parser, flag)) status->fields().append(new TnField(TnString(flag)));
  }
  // A status filter with no fields is dropped.
  if (status->fields().count() > 0) command.filterList().append(status.release());
}

}  // namespace

bool parseJobSelection(Value** args, int count, TnCommand& command) {
  TnStringList texts;
  appendArgumentTexts(args, count, texts);
  TnOptionParser parser(TnOptionParser::HelpAction::kFailParse);
  registerOptions(parser);
  if (!parser.parse(texts)) {
    reportFailure(parser.errorText().cStr());
    return false;
  }
  if (parser.positionalCount() == 0) {
    reportFailure("you must specify at least one jobid");
    return false;
  }
  appendJobIds(parser, command);
  appendFilters(parser, command);
  return true;
}

void parseJobIdText(const TnString& text, int32_t& jobId, int32_t& subId) {
  const char* bytes = text.cStr();
  int32_t at = 0;
  jobId = readDigits(bytes, text.length(), at);
  // For example, "12.3" gives 12 and 3, "12." gives 12 and 0, and "x" gives 0 and -1.
  if (at < text.length() && bytes[at] == '.') {
    ++at;
    subId = readDigits(bytes, text.length(), at);
  } else {
    subId = -1;
  }
}

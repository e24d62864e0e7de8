/*
 * Runs each script line in turn: read it, look up the function, build the argument values, echo
 * the call, call the function, print its runtime errors and result, then collect values. A
 * malformed line or an unknown function writes a note to the transcript and returns false without
 * calling anything. runLines numbers lines from 1 and goes on after a failure.
 */
#include "maxscript/host/ScriptRunner.h"

#include <string>
#include <vector>

#include "maxscript/host/ScriptArguments.h"
#include "maxscript/host/ScriptLine.h"
#include "platform/scripthost/ScriptCollector.h"
#include "platform/scripthost/ScriptError.h"
#include "platform/scripthost/ScriptFunction.h"

bool ScriptRunner::runLine(std::string_view line, int lineNumber) {
  ScriptCall call;
  ScriptLineFault fault;
  switch (readScriptLine(line, call, fault)) {
    case ScriptLineKind::kNothing:
      return true;
    case ScriptLineKind::kMalformed:
      out_ << "-- Syntax error in line " << lineNumber << ", column " << fault.column << ": "
           << fault.message << "\n";
      return false;
    case ScriptLineKind::kCall:
      break;
  }
  Function* function = findFunction(call.name.c_str());
  if (function == nullptr) {
    out_ << "-- Unknown function in line " << lineNumber << ": " << call.name << "\n";
    return false;
  }
  std::vector<Value*> arguments = makeScriptArguments(call);
  // Shown before the call runs, so that a call that ends the process still shows.
  out_ << printScriptCall(call.name, arguments) << std::endl;
  const Value* result =
      callFunction(*function, arguments.data(), static_cast<int>(arguments.size()));
  // Errors reported during the call are drained here and printed before the result.
  for (const std::string& message : takeRuntimeErrors()) {
    out_ << "-- Runtime error: " << message << "\n";
  }
  out_ << printValue(*result) << "\n";
  // Runs only after the result has been printed.
  collectValues();
  return true;
}

bool ScriptRunner::runLines(std::istream& in) {
  bool allRan = true;
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    // Lines ending in CR LF read the same as LF-only lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A failure is remembered, but the remaining lines still run.
    if (!runLine(line, lineNumber)) allRan = false;
  }
  return allRan;
}

// The host's half of a call read from a script: its literals made into host values on the
// collector, and the call printed back as the script language prints it.
#pragma once

#include <string>
#include <vector>

#include "maxscript/host/ScriptLine.h"
#include "platform/scripthost/ScriptValue.h"

// A new host value for the literal (arrays with new values for their elements), on the
// collector's storage; `undefined` is the host's own.
Value* makeScriptValue(const ScriptLiteral& literal);

// A new host value for each argument of the call, in order.
std::vector<Value*> makeScriptArguments(const ScriptCall& call);

// The function's name and then each argument's print form, separated by spaces.
std::string printScriptCall(const std::string& name, const std::vector<Value*>& arguments);

// Host values for the converter tests, written as a script writes them: `scriptValue("#(\"Hash\",
// \"name\", \"a\")")` reads the literal with the host program's reader, `converted` runs a
// converter on it in a conversion of its own, and `shown` prints a value as the host prints it.
// The fixture hands every value back to the collector after a test, and lends the converters to
// values an allowance of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "maxscript/TnResultAllowance.h"
#include "maxscript/TnValueConversion.h"
#include "maxscript/host/ScriptArguments.h"
#include "maxscript/host/ScriptLine.h"
#include "platform/scripthost/ScriptCollector.h"
#include "platform/scripthost/ScriptValue.h"

inline Value* scriptValue(const std::string& literal) {
  ScriptCall call;
  ScriptLineFault fault;
  if (readScriptLine("f " + literal, call, fault) != ScriptLineKind::kCall ||
      call.arguments.size() != 1) {
    ADD_FAILURE() << "not one literal: " << literal << " (" << fault.message << ")";
    return &undefined;
  }
  return makeScriptValue(call.arguments[0]);
}

// What the converter makes of the value in a conversion of its own.
template <class Convert>
auto converted(const Value* value, Convert convert) {
  TnValueConversion conversion(value);
  return convert(value, conversion.walk());
}

inline std::string shown(const Value* value) { return printValue(*value); }

class ScriptValueTest : public testing::Test {
 protected:
  void TearDown() override { collectValues(); }

  TnResultAllowance allowance_;
};

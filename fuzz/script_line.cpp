// The stand-in host's reader of script lines. A fault's column lies within the line or just past
// it; a call that is read prints as a line that reads back to the same print.
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "maxscript/host/ScriptArguments.h"
#include "maxscript/host/ScriptLine.h"
#include "platform/scripthost/ScriptCollector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  ScriptCall call;
  ScriptLineFault fault;
  switch (readScriptLine(line, call, fault)) {
    case ScriptLineKind::kNothing:
      return 0;
    case ScriptLineKind::kMalformed:
      FUZZ_CHECK(fault.column >= 1 && static_cast<size_t>(fault.column) <= size + 1);
      FUZZ_CHECK(!fault.message.empty());
      return 0;
    case ScriptLineKind::kCall:
      break;
  }
  const std::string printed = printScriptCall(call.name, makeScriptArguments(call));
  ScriptCall again;
  FUZZ_CHECK(readScriptLine(printed, again, fault) == ScriptLineKind::kCall);
  FUZZ_CHECK(printScriptCall(again.name, makeScriptArguments(again)) == printed);
  collectValues();
  return 0;
}

// Job selections from a script's arguments: the line's literals (as the stand-in host reads
// them) given to the selection, which must accept or refuse them with a report and never end
// the process (-help and -version included); and the line itself read as a job id text, whose
// subjob id is -1 or a value of its digits.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "maxscript/TnJobSelection.h"
#include "maxscript/host/ScriptArguments.h"
#include "maxscript/host/ScriptLine.h"
#include "platform/scripthost/ScriptCollector.h"
#include "platform/scripthost/ScriptError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  int32_t jobId = -1;
  int32_t subId = -2;
  parseJobIdText(TnString(line.data(), static_cast<int32_t>(line.size())), jobId, subId);
  FUZZ_CHECK(jobId >= 0 && subId >= -1);
  ScriptCall call;
  ScriptLineFault fault;
  if (readScriptLine(line, call, fault) != ScriptLineKind::kCall) return 0;
  std::vector<Value*> args = makeScriptArguments(call);
  TnCommand command;
  const bool selected = parseJobSelection(args.data(), static_cast<int>(args.size()), command);
  FUZZ_CHECK(selected == takeRuntimeErrors().empty());
  collectValues();
  return 0;
}

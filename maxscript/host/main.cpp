// The stand-in host program: loads one plug-in build as the host does, starts it, and runs a file
// of script calls through it, printing each call and its result.
//   tnscript PLUGIN SCRIPT   (SCRIPT "-" reads standard input)
// Exit status: 0 when every line ran, 1 when a line was malformed or named no function, or the
// plug-in or the script could not be read, 2 for a wrong command line.
#include <fstream>
#include <iostream>
#include <string>

#include "maxscript/host/LoadedPlugin.h"
#include "maxscript/host/ScriptRunner.h"
#include "platform/scripthost/ScriptError.h"

namespace {

void printStartErrors() {
  for (const std::string& message : takeRuntimeErrors()) {
    std::cout << "-- Runtime error: " << message << "\n";
  }
}

bool runScript(const std::string& scriptPath) {
  ScriptRunner runner(std::cout);
  if (scriptPath == "-") return runner.runLines(std::cin);
  std::ifstream script(scriptPath, std::ios::binary);
  if (!script) {
    std::cerr << "tnscript: " << scriptPath << ": cannot be read\n";
    return false;
  }
  return runner.runLines(script);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tnscript PLUGIN SCRIPT   (SCRIPT - reads standard input)\n";
    return 2;
  }
  LoadedPlugin plugin;
  std::string error;
  if (!plugin.load(argv[1], error)) {
    std::cerr << "tnscript: " << error << "\n";
    return 1;
  }
  std::cout << "-- " << plugin.description() << " for host " << plugin.hostVersion()
            << " (version word " << versionWordText(plugin.versionWord()) << ")\n";
  plugin.libInit();
  printStartErrors();
  const bool ran = runScript(argv[2]);
  plugin.unload();
  return ran ? 0 : 1;
}

// Command-line style arguments against a parser with options of every kind. The input is the
// argument list, arguments separated by NUL bytes.
#include "core/TnOptionParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TnStringList args;
  args.append(new TnString("tnjob"));
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      args.append(new TnString(fuzzString(data + start, i - start)));
      start = i + 1;
    }
  }
  TnOptionParser parser(TnOptionParser::HelpAction::kFailParse);
  parser.addFlag("running");
  parser.addFlag("run");
  parser.addString("user");
  parser.addString("user");
  parser.addInt("priority");
  parser.addSignedInt("cpus");
  parser.parse(args);
  // Given options stay from one parse to the next.
  parser.parse(args);

  int number = 0;
  char sign = 0;
  bool given = false;
  TnString value;
  parser.isSet("running", given);
  parser.intValue("priority", number);
  parser.signedValue("cpus", number, sign);
  parser.stringValue("user", value);
  for (int i = 0; i < parser.positionalCount(); ++i) parser.positional(i);
  return 0;
}

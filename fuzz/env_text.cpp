// Job environments in their line form (umask=, cwd=, drivemap= and variables) and drive-map
// texts: what an environment writes reads back into one that writes the same lines.
#include <algorithm>
#include <string>
#include <vector>

#include "config/TnEnv.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The lines in order, except that drive maps, written in their table's slot order, are sorted.
std::string canonicalLines(const TnString& text) {
  std::vector<std::string> driveMaps;
  std::string others;
  const std::string all(text.cStr(), static_cast<size_t>(text.length()));
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    if (line.rfind("drivemap=", 0) == 0) {
      driveMaps.push_back(line);
    } else {
      others += line + "\n";
    }
    start = end + 1;
  }
  std::sort(driveMaps.begin(), driveMaps.end());
  for (const std::string& line : driveMaps) others += line + "\n";
  return others;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  const auto length = static_cast<int32_t>(size);

  TnEnv first;
  first.parse(bytes, length);
  const TnString written = first.text();
  first.maskedText();
  TnEnv second;
  second.parseText(written);
  FUZZ_CHECK(canonicalLines(second.text()) == canonicalLines(written));
  FUZZ_CHECK(second.keys().count() == first.keys().count());

  TnEnv maps;
  maps.parseDriveMapBytes(bytes, length);
  TnStringList drives;
  maps.driveList(drives);
  TnString user;
  TnString password;
  TnString share;
  for (int i = 0; i < drives.count(); ++i) maps.driveMapParts(*drives.at(i), user, password, share);
  maskDriveMapText(fuzzString(data, size));
  return 0;
}

// The search for a setting anywhere in a configuration text, which judges the mode of a rewritten
// tn.conf: it finds each setting the parser reads, with the value the parser kept, and a drive-map
// password wherever the plain reading from every place finds one. The plain reading reads from
// each place to the end of what it reads, the square of the text, so it has this target of its
// own, apart from the quick checks of the reader, the writer and the merge.
#include <set>
#include <string>

#include "config/TnConfig.h"
#include "config/TnEnv.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Texts this long already nest past the allowance of the search, so its answers in doubt are
// compared too.
constexpr int32_t kMostForThePlainReading = 2048;

// The value the search below is asked to find.
const TnString* wantedValue = nullptr;

bool isWantedValue(const TnString& value) { return value == *wantedValue; }
bool mayBeAnywhere(const TnString&) { return true; }

// The search that judges a file by everything it holds finds every setting the parser reads, with
// the value the parser kept.
void expectSearchFindsWhatIsRead(const TnConfig& options, const TnString& text) {
  TnStringList names;
  options.keys(names);
  for (int i = 0; i < names.count(); ++i) {
    wantedValue = &options.value(*names.at(i));
    FUZZ_CHECK(TnConfig::textHasSetting(text, *names.at(i), {isWantedValue, mayBeAnywhere}));
  }
}

// The plain reading that the mode check of a rewritten tn.conf answers for: the setting read from
// the start of every line, from every '#' and from every place its name stands as it is. Wherever
// it finds a value that names a drive-map password, under any name, the search finds it too.
void expectSearchFindsWhatThePlainReadingFinds(const TnString& text) {
  if (text.length() > kMostForThePlainReading) return;
  const std::string bytes(text.cStr(), static_cast<size_t>(text.length()));
  std::set<std::string> found;
  TnString key;
  TnString value;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const auto start = static_cast<int32_t>(at);
    if (!TnConfig::readSettingAt(text, start, key, value) || !driveMapTextNamesPassword(value)) {
      continue;
    }
    const std::string name(key.cStr(), static_cast<size_t>(key.length()));
    if (at == 0 || bytes[at - 1] == '\n' || bytes[at] == '#' ||
        bytes.compare(at, name.size(), name) == 0) {
      found.insert(name);
    }
  }
  const TnConfig::ValueTest test{driveMapTextNamesPassword, textMayHoldDriveMapPassword};
  for (const std::string& name : found) {
    FUZZ_CHECK(TnConfig::textHasSetting(
        text, TnString(name.data(), static_cast<int32_t>(name.size())), test));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TnString text = fuzzString(data, size);
  TnConfig options;
  options.parseText(text);
  expectSearchFindsWhatIsRead(options, text);
  expectSearchFindsWhatThePlainReadingFinds(text);
  return 0;
}

// A job type's job.conf as a file in a type folder: the type reads it, checks its versions and
// makes its paths absolute. Whatever the file holds, a path member is the folder's own text or
// an absolute value, and the defaults are the keys' values as they stand.
#include <sys/stat.h>

#include <string>

#include "api/TnJobType.h"
#include "config/TnPath.h"
#include "fuzz/FuzzSupport.h"

namespace {

// One type folder for the whole run: <run folder>/types/fuzzed/job.conf.
const std::string& typesFolder() {
  static const std::string folder = [] {
    const std::string types = fuzzFolder() + "/types";
    FUZZ_CHECK(::mkdir(types.c_str(), 0700) == 0);
    FUZZ_CHECK(::mkdir((types + "/fuzzed").c_str(), 0700) == 0);
    return types;
  }();
  return folder;
}

bool startsWith(const TnString& text, const TnString& prefix) {
  return text.length() >= prefix.length() &&
         std::string(text.cStr(), static_cast<size_t>(prefix.length())) == prefix.cStr();
}

void expectPathOfType(const TnJobType& type, const TnString& path) {
  FUZZ_CHECK(path.length() > 0);
  FUZZ_CHECK(startsWith(path, type.directory()) || TnPath(path).isAbsolute());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWriteFile(typesFolder() + "/fuzzed/job.conf", data, size);
  const TnJobType type(TnString("fuzzed"), TnString(typesFolder().c_str()));
  FUZZ_CHECK(type.directory() == TnString((typesFolder() + "/fuzzed").c_str()));
  for (const TnString* path :
       {&type.guiIcon(), &type.callbackLibrary(), &type.submitLibrary(), &type.jobDisplayLibrary(),
        &type.subjobDisplayLibrary(), &type.submitKeyLibrary(), &type.executeLibrary(),
        &type.displayLibrary()}) {
    expectPathOfType(type, *path);
  }
  FUZZ_CHECK(type.jobFlags() == type.config().value(TnString("job_flags")));
  FUZZ_CHECK(type.value(TnString("job_name"), false) == type.jobName());
  FUZZ_CHECK(type.value(TnString("parent_type"), false) == type.parentType());
  return 0;
}

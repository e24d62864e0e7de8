#include "maxscript/host/LoadedPlugin.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/scripthost/ScriptSdkVersion.h"

namespace {

template <class F>
bool findEntry(void* handle, const char* symbol, F& entry) {
  entry = reinterpret_cast<F>(dlsym(handle, symbol));
  return entry != nullptr;
}

}  // namespace

std::string versionWordText(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", word);
  return text;
}

bool LoadedPlugin::load(const std::string& path, std::string& error) {
  unload();
  // Every symbol is bound now, so a plug-in that needs a service the host lacks fails here and
  // not in the middle of a script.
  // The path names a file: a bare name would send the loader along the library search path.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : path + ": cannot be loaded";
    return false;
  }
  const char* missing =
      !findEntry(handle_, kLibInitSymbol, init_)                  ? kLibInitSymbol
      : !findEntry(handle_, kLibDescriptionSymbol, description_)  ? kLibDescriptionSymbol
      : !findEntry(handle_, kLibVersionSymbol, version_)          ? kLibVersionSymbol
      : !findEntry(handle_, kLibNumberClassesSymbol, classCount_) ? kLibNumberClassesSymbol
      : !findEntry(handle_, kLibClassDescSymbol, classDesc_)      ? kLibClassDescSymbol
                                                                  : nullptr;
  if (missing != nullptr) {
    error = path + ": exports no " + missing;
    unload();
    return false;
  }
  const ScriptSdkRelease* release = sdkReleaseOfWord(version_());
  if (release == nullptr) {
    error = path + ": reports the version word " + versionWordText(version_()) +
            ", which no host SDK known here has";
    unload();
    return false;
  }
  hostVersion_ = release->hostVersion;
  return true;
}

void LoadedPlugin::unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  init_ = nullptr;
  description_ = nullptr;
  version_ = nullptr;
  classCount_ = nullptr;
  classDesc_ = nullptr;
  hostVersion_ = 0;
}

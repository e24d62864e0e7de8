// A plug-in build loaded into the host's process as the host loads one: the shared object
// opened (its functions register with the host as it loads), its five entry points found, and its
// version word checked against the host SDKs this host knows. Unloading closes the object again,
// which takes its functions out of the host's registry.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scripthost/ScriptPlugin.h"

class LoadedPlugin {
 public:
  LoadedPlugin() = default;
  ~LoadedPlugin() { unload(); }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  // Loads the build at the file `path` in place of any loaded before. False, with nothing loaded
  // and the reason in `error`, when it cannot be opened, lacks an entry point or reports a version
  // word that no known host SDK has.
  [[nodiscard]] bool load(const std::string& path, std::string& error);
  void unload();
  bool isLoaded() const { return handle_ != nullptr; }

  // The entry points. REQUIRES: isLoaded().
  void libInit() const { init_(); }
  const char* description() const { return description_(); }
  uint32_t versionWord() const { return version_(); }
  int classCount() const { return classCount_(); }
  ClassDesc* classDesc(int index) const { return classDesc_(index); }

  // The host version whose SDK the build was compiled against. REQUIRES: isLoaded().
  int hostVersion() const { return hostVersion_; }

 private:
  void* handle_ = nullptr;
  LibInitFunction init_ = nullptr;
  LibDescriptionFunction description_ = nullptr;
  LibVersionFunction version_ = nullptr;
  LibNumberClassesFunction classCount_ = nullptr;
  LibClassDescFunction classDesc_ = nullptr;
  int hostVersion_ = 0;
};

// The version word as the host shows it, "0x2AF81900".
std::string versionWordText(uint32_t word);

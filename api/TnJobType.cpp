/*
 * Finds a job type's folder along a ';'-separated search path and fills the type from that
 * folder's job.conf, read through the config-file cache. The constructors drive the work: find
 * walks the path with forEachSearchFolder and findIn until a folder holds a subfolder of the
 * type's name. read then records that folder, copies the configuration, checks the version keys
 * and reads the program and default keys. Without job.conf only the directory is set, and the type
 * stays unusable with empty fields. listJobTypes lists each search folder, keeps the first folder
 * for each name, and builds each candidate from that folder to test whether it is usable.
 */
#include "api/TnJobType.h"

#include <memory>

#include "config/TnClientConfig.h"
#include "config/TnConfigFileCache.h"
#include "config/TnDefaults.h"
#include "config/TnEnv.h"
#include "config/TnPath.h"
#include "core/TnDirectory.h"
#include "core/TnFiles.h"
#include "core/TnStringHash.h"

namespace {

constexpr const char* kConfigFileName = "job.conf";

bool endsInSeparator(const TnString& folder) {
  // An empty folder gives '\0', so joinFolder("", "x") yields "/x".
  const char last = folder.length() > 0 ? folder.charAt(folder.length() - 1) : '\0';
  return last == '/' || last == '\\';
}

TnString joinFolder(const TnString& folder, const TnString& name) {
  TnString joined(folder);
  if (!endsInSeparator(folder)) joined += '/';
  joined += name;
  return joined;
}

// "." and ".." are entries of every folder listed, but no job type.
bool isTypeName(const TnString& name) { return name != TnString(".") && name != TnString(".."); }

// job.conf's version keys count only when they are numbers; both sides are compared as the
// single-precision values of their texts.
bool isVersionNumber(const TnString& text) { return text.length() > 0 && text.isNumber(); }
// The values pass through float, so "5.30" and "5.3" give the same value and compare equal.
float versionValue(const TnString& text) { return static_cast<float>(text.toDouble()); }

// ';' and worker_template_path of tn.conf, then ';' and the built-in search paths of clients and
// of workers; the separators go in even after empty parts.
void appendConfiguredFolders(TnString& path, const TnClientConfig& config) {
  // With an empty worker_template_path the path holds ";;", which forEachSearchFolder skips as an
  // empty folder.
  path += ";";
  path += config.workerTemplatePath();
  path += ";";
  path += configDefaultString(TN_CONFIG_CLIENT_TEMPLATE_PATH);
  path += ";";
  path += configDefaultString(TN_CONFIG_WORKER_TEMPLATE_PATH);
}

}  // namespace

TnJobType::TnJobType(const TnString& name) : TnJobType(name, defaultSearchPath()) {}

TnJobType::TnJobType(const TnString& name, const TnString& searchPath)
    : name_(name), searchPath_(searchPath) {
  find();
}

TnJobType::TnJobType(const TnString& name, const TnString& searchPath, const TnString& folder)
    : name_(name), searchPath_(searchPath) {
  // For "." or ".." nothing is read: every field stays empty and the type is unusable.
  if (isTypeName(name_)) read(joinFolder(folder, name_));
}

TnString TnJobType::defaultSearchPath() { return defaultSearchPath(TnClientConfig()); }

TnString TnJobType::defaultSearchPath(const TnClientConfig& config) {
  TnString path = processVariable("TNPATH");
  appendConfiguredFolders(path, config);
  return path;
}

TnString TnJobType::value(const TnString& key, bool asPath) const {
  const TnString& text = config_.value(key);
  return asPath ? absolutePath(directory_, text) : text;
}

TnString TnJobType::installDirectory() { return ::installDirectory(); }

TnString TnJobType::absolutePath(const TnString& directory, const TnString& path) {
  if (TnPath(path).isAbsolute()) return path;
  return joinFolder(directory, path);
}

void TnJobType::find() {
  if (!isTypeName(name_)) return;
  // A true from findIn ends the walk, so only the first folder holding the type's subfolder is
  // read.
  forEachSearchFolder(searchPath_, [this](const TnString& folder) { return findIn(folder); });
}

// Only the entry of the type's name is examined. An entry path too long to be examined still
// gets its warning, as when every entry before the type's was tested for being a folder.
bool TnJobType::findIn(const TnString& folder) {
  const TnDirectory listing(folder);
  for (int i = 0; i < listing.count(); ++i) {
    const TnString& entry = *listing.entry(i);
    const TnString path = joinFolder(folder, entry);
    const bool named = entry == name_;
    if (!named && path.length() < kMaxGuardedPath) continue;
    if (isDirectory(path) && named) {
      // The walk stops here even if this folder has no job.conf; later search folders are not
      // tried.
      read(path);
      return true;
    }
  }
  return false;
}

void TnJobType::read(const TnString& folder) {
  // Set before the lookup so that a folder without job.conf is still recorded, and before
  // readPrograms because path() resolves against it.
  directory_ = folder;
  bool found = false;
  const std::shared_ptr<const TnConfig> options =
      readConfigFileCached(joinFolder(folder, kConfigFileName), &found);
  if (!found) return;
  // Copied out of the shared cached entry; text() and path() below read this copy, so it must be
  // assigned first.
  config_ = *options;
  minimumVersion_ = text("minimum_tarn_version");
  requiredVersion_ = text("required_tarn_version");
  // A file that is found but not loaded leaves the type unusable, while its keys are still read
  // below.
  usable_ = options->isLoaded() && versionsFit();
  // From here on name() gives the folder path, such as "/opt/types/render" rather than "render".
  name_ = folder;
  readPrograms();
  readDefaults();
}

bool TnJobType::versionsFit() const {
  const float system = versionValue(TnString(kSystemVersion));
  // Empty or non-numeric keys are ignored; a minimum of "5.4" gives 5.4f > 5.3f, so the type is
  // unusable.
  if (isVersionNumber(minimumVersion_) && versionValue(minimumVersion_) > system) return false;
  // The required version must match exactly as a float: "5.2" fails and "5.30" passes.
  if (isVersionNumber(requiredVersion_) && versionValue(requiredVersion_) != system) return false;
  return true;
}

void TnJobType::readPrograms() {
  callbackLibrary_ = path("callback_library");
  guiIcon_ = path("gui_icon");
  jobDisplay_ = readBinding("gui_binding_winnt", "gui_job_display_library_winnt",
                            "gui_job_display_binding", "gui_job_display_library");
  subjobDisplay_ = readBinding("gui_binding_winnt", "gui_subjob_display_library_winnt",
                               "gui_subjob_display_binding", "gui_subjob_display_library");
  guiSubmit_ = readBinding("gui_binding_winnt", "gui_submit_library_winnt", "gui_submit_binding",
                           "gui_submit_library");
  submit_ = readPair("submit_binding", "submit_library");
  execute_ = readBinding("execute_binding_winnt", "execute_library_winnt", "execute_binding",
                         "execute_library");
  display_ = readPair("display_binding", "display_library");
  parentType_ = text("parent_type");
  detail_ = text("detail");
  version_ = text("version");
  shortDetail_ = text("short_detail");
}

void TnJobType::readDefaults() {
  jobPriority_ = text("job_priority");
  jobCluster_ = text("job_cluster");
  jobRequirements_ = text("job_requirements");
  jobRestrictions_ = text("job_restrictions");
  jobReservations_ = text("job_reservations");
  jobKind_ = text("job_kind");
  jobLabel_ = text("job_label");
  jobAccount_ = text("job_account");
  jobHosts_ = text("job_hosts");
  jobGroups_ = text("job_groups");
  jobFlags_ = text("job_flags");
  jobCpus_ = text("job_cpus");
  jobName_ = text("job_name");
  jobStatus_ = text("job_status");
}

TnJobType::Binding TnJobType::readBinding(const char* platformBinding, const char* platformLibrary,
                                          const char* binding, const char* library) const {
  Binding read = readPair(platformBinding, platformLibrary);
  // The platform pair is used only when its binding is non-empty; otherwise both parts come from
  // the plain pair, so a platform library given alone is dropped.
  if (read.binding.length() == 0) read = readPair(binding, library);
  return read;
}

TnJobType::Binding TnJobType::readPair(const char* binding, const char* library) const {
  return Binding{text(binding), path(library)};
}

TnString TnJobType::text(const char* key) const { return config_.value(key); }

TnString TnJobType::path(const char* key) const { return value(TnString(key), true); }

TnString jobConfig(const TnString& typeName, const TnString& key, bool asPath) {
  // Each call builds a new type, walking the default search path and reading job.conf again
  // through the cache.
  return TnJobType(typeName).value(key, asPath);
}

void listJobTypes(const TnString& extraPath, TnStringList& names) {
  TnString path = processVariable("TNPATH");
  if (extraPath.length() > 0) {
    path += ";";
    path += extraPath;
  }
  appendConfiguredFolders(path, TnClientConfig());
  path += ";";
  // Each folder is listed once, and each name kept with the first folder that holds a folder of
  // that name: where a search for the type along the path would find it. An entry whose name
  // was found before is not examined again.
  TnStringHash found;
  forEachSearchFolder(path, [&found](const TnString& folder) {
    const TnDirectory listing(folder);
    for (int i = 0; i < listing.count(); ++i) {
      const TnString& entry = *listing.entry(i);
      // The leading-dot test also covers "." and ".."; the hash lookup keeps the later folders of
      // a name from being tested with isDirectory.
      if (entry.charAt(0) == '.' || found.find(entry) != nullptr) continue;
      if (!isDirectory(joinFolder(folder, entry))) continue;
      auto* where = new TnString(folder);
      // When the insert is refused, the folder string is deleted here; otherwise the hash keeps
      // it.
      if (!found.insertCopy(where, entry)) delete where;
    }
    // Always false, so every folder of the path is listed.
    return false;
  });
  TnStringList candidates;
  found.borrowKeys(candidates);
  for (int i = 0; i < candidates.count(); ++i) {
    const TnString& name = *candidates.at(i);
    // Each type is built from its remembered folder, so the path is not searched again; only
    // usable types get a new copy of their name appended.
    if (TnJobType(name, path, *found.find(name)).isUsable()) names.append(new TnString(name));
  }
  candidates.releaseAll();
}

int availableJobTypes(const TnString& extraPath, TnStringList& names) {
  listJobTypes(extraPath, names);
  // Only the low byte counts: 300 types give 44.
  return names.count() & 0xFF;
}

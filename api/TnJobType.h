// A job type: a folder named after the type, holding a job.conf, found by name along a search
// path of folders separated by ';'. job.conf says which versions of the system the type works
// with (a type outside them is unusable), which programs submit, run and show its jobs, where
// its icon and its callback definitions are, and the defaults that submission gives its jobs
// (the job_ keys). Library, icon and callback paths are made absolute against the type's folder.
//
// Folders and names are joined with '/' unless the folder already ends in '/' or a backslash.
// The names "." and ".." are refused: they name the folder of the search path itself and its
// parent, never a type.
#pragma once

#include "config/TnClientConfig.h"
#include "config/TnConfig.h"
#include "core/TnBase.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

class TnJobType : public TnBase {
 public:
  static constexpr int kTypeCode = 76;
  // The version of the system that job.conf's version keys are compared with.
  static constexpr const char* kSystemVersion = "5.3";

  // Loads the type along the default search path: TNPATH, worker_template_path of tn.conf and
  // the built-in search paths of clients and workers.
  explicit TnJobType(const TnString& name);
  // Loads the type along the given path.
  TnJobType(const TnString& name, const TnString& searchPath);
  // Loads the type from `folder`, the first folder of the search path that holds a folder of the
  // type's name, as a listing of the search path has found it: the path is not searched again.
  TnJobType(const TnString& name, const TnString& searchPath, const TnString& folder);
  ~TnJobType() override = default;
  int typeCode() const override { return kTypeCode; }

  // The default search path, as the one-argument constructor uses it, with worker_template_path
  // from tn.conf read now or from a configuration the caller has just read.
  [[nodiscard]] static TnString defaultSearchPath();
  [[nodiscard]] static TnString defaultSearchPath(const TnClientConfig& config);

  // True when job.conf was read and both version checks passed.
  bool isUsable() const { return usable_; }
  // The key's value in job.conf, "" when absent; made absolute against the type's folder when
  // asked, so that an absent key then gives the folder and a separator.
  [[nodiscard]] TnString value(const TnString& key, bool asPath) const;
  // The installation directory of the system (not the type's folder).
  [[nodiscard]] static TnString installDirectory();
  // The path itself when absolute, else the directory, a '/' unless it ends in a separator, and
  // the path.
  [[nodiscard]] static TnString absolutePath(const TnString& directory, const TnString& path);

  // The name given, or once job.conf has been read the type's folder.
  const TnString& name() const { return name_; }
  const TnString& searchPath() const { return searchPath_; }
  const TnString& directory() const { return directory_; }
  const TnConfig& config() const { return config_; }
  const TnString& version() const { return version_; }
  const TnString& minimumVersion() const { return minimumVersion_; }
  const TnString& requiredVersion() const { return requiredVersion_; }
  const TnString& detail() const { return detail_; }
  const TnString& shortDetail() const { return shortDetail_; }
  const TnString& guiIcon() const { return guiIcon_; }
  const TnString& callbackLibrary() const { return callbackLibrary_; }
  // The GUI's submit program.
  const TnString& submitBinding() const { return guiSubmit_.binding; }
  const TnString& submitLibrary() const { return guiSubmit_.library; }
  const TnString& jobDisplayBinding() const { return jobDisplay_.binding; }
  const TnString& jobDisplayLibrary() const { return jobDisplay_.library; }
  const TnString& subjobDisplayBinding() const { return subjobDisplay_.binding; }
  const TnString& subjobDisplayLibrary() const { return subjobDisplay_.library; }
  const TnString& executeBinding() const { return execute_.binding; }
  const TnString& executeLibrary() const { return execute_.library; }
  // The keys submit_binding and submit_library (the GUI's submit program is the pair above),
  // display_binding and display_library, and parent_type, as they stand but for the libraries,
  // which are made absolute.
  const TnString& submitKeyBinding() const { return submit_.binding; }
  const TnString& submitKeyLibrary() const { return submit_.library; }
  const TnString& displayBinding() const { return display_.binding; }
  const TnString& displayLibrary() const { return display_.library; }
  const TnString& parentType() const { return parentType_; }

  // The defaults of submission.
  const TnString& jobPriority() const { return jobPriority_; }
  const TnString& jobCluster() const { return jobCluster_; }
  const TnString& jobRequirements() const { return jobRequirements_; }
  const TnString& jobRestrictions() const { return jobRestrictions_; }
  const TnString& jobReservations() const { return jobReservations_; }
  const TnString& jobKind() const { return jobKind_; }
  const TnString& jobLabel() const { return jobLabel_; }
  const TnString& jobAccount() const { return jobAccount_; }
  const TnString& jobHosts() const { return jobHosts_; }
  const TnString& jobGroups() const { return jobGroups_; }
  const TnString& jobFlags() const { return jobFlags_; }
  const TnString& jobCpus() const { return jobCpus_; }
  const TnString& jobName() const { return jobName_; }
  const TnString& jobStatus() const { return jobStatus_; }

 private:
  // A program and its library, from a platform key pair or else the plain pair.
  struct Binding {
    TnString binding;
    TnString library;
  };

  void find();
  // True when the folder holds a folder of the type's name, which is then read.
  bool findIn(const TnString& folder);
  void read(const TnString& folder);
  [[nodiscard]] bool versionsFit() const;
  void readPrograms();
  void readDefaults();
  Binding readBinding(const char* platformBinding, const char* platformLibrary, const char* binding,
                      const char* library) const;
  // The binding's key as it stands and the library's made absolute.
  Binding readPair(const char* binding, const char* library) const;
  TnString text(const char* key) const;
  TnString path(const char* key) const;

  bool usable_ = false;
  TnString name_;
  TnConfig config_;
  TnString guiIcon_;
  Binding guiSubmit_;
  TnString callbackLibrary_;
  Binding jobDisplay_;
  Binding subjobDisplay_;
  Binding submit_;
  Binding execute_;
  Binding display_;
  TnString parentType_;
  TnString detail_;
  TnString version_;
  TnString minimumVersion_;
  TnString requiredVersion_;
  TnString shortDetail_;
  TnString searchPath_;
  TnString directory_;
  TnString jobPriority_;
  TnString jobCluster_;
  TnString jobRequirements_;
  TnString jobRestrictions_;
  TnString jobReservations_;
  TnString jobKind_;
  TnString jobLabel_;
  TnString jobAccount_;
  TnString jobHosts_;
  TnString jobGroups_;
  TnString jobFlags_;
  TnString jobCpus_;
  TnString jobName_;
  TnString jobStatus_;
};

// Calls `visit` with every non-empty folder of a ';'-separated search path, in order.
template <class Visit>
void forEachSearchFolder(const TnString& searchPath, Visit&& visit) {
  TnString folder;
  for (int32_t i = 0; i <= searchPath.length(); ++i) {
    const char c = i < searchPath.length() ? searchPath.charAt(i) : ';';
    if (c != ';') {
      folder += c;
      continue;
    }
    if (folder.length() > 0 && visit(folder)) return;
    folder.clear();
  }
}

// The value of the key in the job.conf of the type found along the default search path, as
// TnJobType::value gives it.
[[nodiscard]] TnString jobConfig(const TnString& typeName, const TnString& key, bool asPath);
// Appends the names of the usable types found along TNPATH, `extraPath` (when not empty) and
// the configured and built-in search paths; names starting with '.' are not listed, and a name
// is listed once. The list is not emptied first.
void listJobTypes(const TnString& extraPath, TnStringList& names);
// listJobTypes, then the list's count in its low eight bits.
[[nodiscard]] int availableJobTypes(const TnString& extraPath, TnStringList& names);

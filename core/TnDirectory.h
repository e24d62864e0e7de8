// A folder and the entry names it held when it was listed ("." and ".." included), with folder
// creation and the removal of whole trees. Paths joined here use '/'.
#pragma once

#include "core/TnBase.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

class TnDirectory : public TnBase {
 public:
  static constexpr int kTypeCode = 78;

  // Stores the path and lists the folder.
  explicit TnDirectory(const TnString& path);

  int typeCode() const override { return kTypeCode; }

  // Replaces the entries by the folder's current ones, in the system's order; a folder that
  // does not exist has none. An empty path lists the current folder.
  void list();
  int count() const { return entries_.count(); }
  // None when the index is out of range.
  const TnString* entry(int index) const { return entries_.at(index); }
  const TnString& path() const { return path_; }

  // Creates the folder unless it exists and makes it readable, writable and searchable for its
  // owner. The mode is accepted and not applied: a new folder takes what the umask leaves.
  // Always true.
  bool make(int mode);

 private:
  TnString path_;
  TnStringList entries_;
};

// Removes everything below the listed folder, then the folder itself. Nothing is followed
// through a symbolic link: a link, the folder's own path included, is removed as a file.
// Always true; what cannot be removed stays, silently.
bool removeDirectoryTree(const TnDirectory& directory);

// Creates every missing folder along the path, joined with '/'. A relative path's first
// component is taken as existing; a path starting with a separator is built from the root.
// False when the path has no component.
bool makeDirectoryPath(const TnString& path);

// Lists the folder and forms the full path of every entry but "." and "..", doing nothing more.
int visitDirectoryEntries(const TnString& path);

// `directory`, '/' and `name`.
TnString joinPath(const TnString& directory, const TnString& name);

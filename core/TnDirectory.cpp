/*
 * Lists a folder's entry names into owned strings, at construction and on each list(), and builds
 * the folder operations on that listing and on the path helpers of TnFiles. removeDirectoryTree
 * empties a folder from a listing taken earlier, then removes the folder. makeDirectoryPath walks
 * a path one component at a time.
 */
#include "core/TnDirectory.h"

#include "core/TnFiles.h"
#include "platform/PlatformFiles.h"

namespace {

bool isDotOrDotDot(const TnString& name) { return name == "." || name == ".."; }

// systemPath refuses a path that holds a zero byte. Other failures go unreported, and an existing
// folder is still made usable for its owner.
void makeOwnerUsableFolder(const TnString& path) {
  const char* folder = systemPath(path);
  if (folder == nullptr) return;
  platformMakeFolder(folder);
  platformMakeFolderOwnerUsable(folder);
}

}  // namespace

TnDirectory::TnDirectory(const TnString& path) : path_(path) { list(); }

void TnDirectory::list() {
  // Cleared first, so a folder that cannot be listed ends with no entries.
  entries_.clear();
  const char* folder = path_.length() > 0 ? systemPath(path_) : ".";
  if (folder == nullptr) return;
  platformListFolder(folder, [this](const char* name) { entries_.append(new TnString(name)); });
}

bool TnDirectory::make(int) {
  makeOwnerUsableFolder(path_);
  return true;
}

bool removeDirectoryTree(const TnDirectory& directory) {
  const TnString& path = directory.path();
  // An empty path would name the current folder, or the root once a separator is joined to it:
  // neither is a tree anyone asked to lose.
  if (path.length() == 0 || systemPath(path) == nullptr) return true;
  if (isSymbolicLink(path)) {
    removeFile(path);
    return true;
  }
  {
    PlatformFolderRemover folder(path.cStr());
    // Only the names from the earlier listing are removed; entries added since then stay.
    for (int i = 0; i < directory.count(); ++i) {
      const TnString& name = *directory.entry(i);
      if (!isDotOrDotDot(name)) folder.removeEntry(name.cStr());
    }
  }
  if (isDirectory(path) && !isSymbolicLink(path)) platformRemoveFolder(path.cStr());
  return true;
}

// For "a/b/c" the folders tried are "a/b" and "a/b/c". For "/x/y", joining onto the empty prefix
// gives "/x", then "/x/y".
bool makeDirectoryPath(const TnString& path) {
  TnStringList components;
  splitPath(path, components);
  if (components.count() == 0) return false;
  // A relative path's first component is taken as existing; a rooted one is built from the root.
  const bool rooted = path.charAt(0) == '/' || path.charAt(0) == '\\';
  TnString prefix = rooted ? TnString() : *components.at(0);
  for (int i = rooted ? 0 : 1; i < components.count(); ++i) {
    prefix = joinPath(prefix, *components.at(i));
    if (!isDirectory(prefix)) makeOwnerUsableFolder(prefix);
  }
  return true;
}

int visitDirectoryEntries(const TnString& path) {
  const TnDirectory directory(path);
  for (int i = 0; i < directory.count(); ++i) {
    const TnString& name = *directory.entry(i);
    if (!isDotOrDotDot(name)) static_cast<void>(joinPath(path, name));
  }
  return 0;
}

// A separator is always added: "a/" and "b" give "a//b", and an empty folder gives "/b".
TnString joinPath(const TnString& directory, const TnString& name) {
  TnString joined(directory);
  joined.appendChar('/');
  joined += name;
  return joined;
}

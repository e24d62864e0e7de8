/*
 * Classifies a path string by how its host writes it, joins a relative path onto a folder, and
 * rewrites a path from one path map's terms into another's. translate picks a leading prefix
 * through longestLeadingKey, which scores each candidate with leadingKeyLength. It then rebuilds
 * the tail with remainderAfter, in the separator style of the replacement's kind. All component
 * work goes through splitPath and leadingShared, so a prefix counts only when every one of its
 * components leads the path; parentDirectory works on raw bytes instead, walking back from the
 * end.
 */
#include "config/TnPath.h"

#include "config/TnPathmap.h"
#include "core/TnFiles.h"
#include "core/TnStringList.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A drive letter, ':' and a separator.
bool isDriveRooted(const TnString& text) {
  // A length above 2 keeps the read at index 2 in range, so "C:" alone is not rooted; "C:/x"
  // counts as well as "C:\x".
  return text.length() > 2 && isAsciiLetter(text.charAt(0)) && text.charAt(1) == ':' &&
         isSeparator(text.charAt(2));
}

// A ':' that comes before any '/'.
bool hasHostPart(const TnString& text) {
  // "host:/export" has a host part; "a/b:c" has none, since its '/' comes first.
  for (int32_t i = 0; i < text.length(); ++i) {
    if (text.charAt(i) == '/') return false;
    if (text.charAt(i) == ':') return true;
  }
  return false;
}

// Leading components shared by the two lists, stopping at the first difference.
int leadingShared(const TnStringList& prefix, const TnStringList& path) {
  // A prefix longer than the path shares nothing, even when its first components match, so the
  // loop below never reads past the path's list.
  if (prefix.count() > path.count()) return 0;
  int shared = 0;
  while (shared < prefix.count() && *prefix.at(shared) == *path.at(shared)) ++shared;
  return shared;
}

// The winning key, the prefix it stands for and that prefix's component count; a length of 0 means
// no key led the path.
struct BestKey {
  TnString key;
  TnString prefix;
  int length = 0;
};

// The key whose prefix leads the path with the most components; the first in slot order wins
// a tie. `prefixOf` gives the prefix that a key stands for.
template <class PrefixOf>
BestKey longestLeadingKey(const TnStringHash& map, const TnString& path, PrefixOf prefixOf) {
  BestKey best;
  TnStringList keys;
  map.keys(keys);
  for (int32_t i = 0; i < keys.count(); ++i) {
    const TnString& prefix = prefixOf(*keys.at(i));
    const int length = leadingKeyLength(prefix, path);
    // The strict comparison keeps the first of equal lengths, and a key that leads with 0
    // components, such as one with no components at all, never wins.
    if (length <= best.length) continue;
    best.key = *keys.at(i);
    best.prefix = prefix;
    best.length = length;
  }
  return best;
}

BestKey longestDirectKey(const TnStringHash& map, const TnString& path) {
  // Direct keys are their own prefixes; a logical key is a name whose map value is the prefix.
  return longestLeadingKey(map, path, [](const TnString& key) -> const TnString& { return key; });
}

BestKey longestLogicalName(const TnStringHash& map, const TnString& path) {
  return longestLeadingKey(
      map, path, [&map](const TnString& name) -> const TnString& { return *map.find(name); });
}

}  // namespace

TnPath::TnPath(const TnString& path) : path_(path), kind_(classifyPath(path)) {}

TnString TnPath::kindName() const { return kindName(kind_); }

TnString TnPath::kindName(TnPathKind kind) {
  switch (kind) {
    case TN_PATH_UNC:
      return "unc";
    case TN_PATH_DOS:
      return "dos";
    case TN_PATH_UNIX:
      return "unix";
    case TN_PATH_NFS:
      return "nfs";
    // A value outside the enum also falls through to "unknown".
    case TN_PATH_UNKNOWN:
      break;
  }
  return "unknown";
}

bool TnPath::isAbsolute() const {
  switch (kind_) {
    case TN_PATH_DOS:
      return isDriveRooted(path_);
    case TN_PATH_UNIX:
      // classifyPath gives unix only for a leading '/', so this holds for every unix path.
      return isSeparator(path_.charAt(0));
    case TN_PATH_UNC:
    case TN_PATH_NFS:
      return true;
    case TN_PATH_UNKNOWN:
      break;
  }
  return false;
}

void TnPath::makeAbsolute(const TnString& folder) {
  // An unknown kind is not absolute, so a relative slash path such as "a/b" is joined too.
  if (isAbsolute() || folder.length() == 0) return;
  TnString joined(folder);
  if (!isSeparator(folder.charAt(folder.length() - 1))) {
    const TnPathKind folderKind = classifyPath(folder);
    // Folder "C:\proj" with path "x.txt" gives "C:\proj\x.txt"; folder "/data" gives
    // "/data/x.txt".
    joined += folderKind == TN_PATH_UNIX || folderKind == TN_PATH_NFS ? '/' : '\\';
  }
  joined += path_;
  path_ = joined;
  // The joined text can have a different kind from the relative path, so it is classified again.
  kind_ = classifyPath(path_);
}

TnString& TnPath::translate(TnString& result, const TnPathmap& source,
                            const TnPathmap& destination) const {
  // A relative dos path such as "x\y" or "\x" gets no map lookup.
  if (kind_ == TN_PATH_UNKNOWN || (kind_ == TN_PATH_DOS && !isAbsolute())) {
    result = forwardSlashes(path_);
    return result;
  }
  result = path_;
  const BestKey sourceKey = longestDirectKey(source.directMap(), path_);
  if (sourceKey.length > 0) {
    // The source names this prefix: only the destination's own value for it may replace it.
    if (const TnString* value = destination.directMap().find(sourceKey.key)) {
      result = *value;
      result += remainderAfter(sourceKey.prefix, classifyPath(*value));
    }
    return result;
  }
  const BestKey destinationKey = longestDirectKey(destination.directMap(), path_);
  if (destinationKey.length > 0) {
    const TnString& value = *destination.directMap().find(destinationKey.key);
    result = value;
    result += remainderAfter(destinationKey.prefix, classifyPath(value));
    return result;
  }
  // Example, with no direct key leading: source logical proj = "/mnt/proj", destination logical
  // proj = "\\fs\proj", path "/mnt/proj/shots/a.exr". The prefix leads with 2 components and the
  // value classifies as unc, so the remainder is "\shots\a.exr" and the result
  // "\\fs\proj\shots\a.exr".
  const BestKey name = longestLogicalName(source.logicalMap(), path_);
  if (name.length > 0) {
    if (const TnString* value = destination.logicalMap().find(name.key)) {
      result = *value;
      result += remainderAfter(name.prefix, classifyPath(*value));
    }
  }
  return result;
}

TnString TnPath::remainderAfter(const TnString& prefix, TnPathKind targetKind) const {
  TnStringList prefixParts;
  TnStringList pathParts;
  splitPath(prefix, prefixParts);
  splitPath(path_, pathParts);
  const int shared = leadingShared(prefixParts, pathParts);
  if (shared == 0) return path_;
  // Only the target's kind picks the separator, so unknown, unix and nfs targets all take '/'.
  const char separator = targetKind == TN_PATH_UNC || targetKind == TN_PATH_DOS ? '\\' : '/';
  TnString rest;
  for (int32_t i = shared; i < pathParts.count(); ++i) {
    rest += separator;
    rest += *pathParts.at(i);
  }
  return rest;
}

TnPathKind classifyPath(const TnString& text) {
  if (text.length() == 0) return TN_PATH_UNKNOWN;
  if (text.containsChar('\\')) {
    // "\\" alone is too short to be a share and reads as dos. A backslash anywhere outranks a
    // leading '/', so "/a\b" is dos.
    const bool share = text.length() > 2 && text.charAt(0) == '\\' && text.charAt(1) == '\\';
    return share ? TN_PATH_UNC : TN_PATH_DOS;
  }
  if (text.charAt(0) == '/') return TN_PATH_UNIX;
  // Two bytes or fewer, without a backslash or a leading '/', such as "C:" or "ab", stay unknown.
  if (text.length() <= 2) return TN_PATH_UNKNOWN;
  if (isDriveRooted(text)) return TN_PATH_DOS;
  // The drive test comes first, so "C:/x" is dos rather than nfs.
  if (hasHostPart(text)) return TN_PATH_NFS;
  return TN_PATH_UNKNOWN;
}

int sharedComponentCount(const TnString& prefix, const TnString& path) {
  TnStringList prefixParts;
  TnStringList pathParts;
  splitPath(prefix, prefixParts);
  splitPath(path, pathParts);
  return leadingShared(prefixParts, pathParts);
}

int leadingKeyLength(const TnString& key, const TnString& path) {
  TnStringList keyParts;
  TnStringList pathParts;
  splitPath(key, keyParts);
  splitPath(path, pathParts);
  const int shared = leadingShared(keyParts, pathParts);
  // Key "/mnt/proj" against "/mnt/project/x" shares 1 of its 2 components, so it gives 0.
  return shared == keyParts.count() ? shared : 0;
}

TnString forwardSlashes(const TnString& text) {
  TnString out(text);
  for (int32_t i = 0; i < out.length(); ++i) {
    if (out.charAt(i) == '\\') out.setCharAt(i, '/');
  }
  return out;
}

TnString parentDirectory(const TnString& path, int n) {
  int32_t at = path.length() - 1;
  // Each level skips trailing separators, then one component, then the separators before it.
  // "/a/b/c/" with n 1 stops at 'b' and gives "/a/b/"; "C:\x" gives "C:/".
  for (int level = 0; level < n && at >= 0; ++level) {
    while (at >= 0 && isSeparator(path.charAt(at))) --at;
    while (at >= 0 && !isSeparator(path.charAt(at))) --at;
    while (at >= 0 && isSeparator(path.charAt(at))) --at;
  }
  if (at < 0) return path.length() > 0 && isSeparator(path.charAt(0)) ? "/" : "";
  TnString parent(path.cStr(), at + 1);
  parent += '/';
  return parent;
}

TnString parentDirectoryOf(const TnString& path) { return parentDirectory(path, 1); }

// A path as one host of the farm writes it (a share, a drive path, a slash path or host:path),
// with its kind, and its translation from the terms of one path map into those of another. The
// path is data: it is kept as written, and only a translation or makeAbsolute forms a new one.
// Components are the non-empty pieces between '/' and backslash separators, compared byte for
// byte, so "\\srv\x" and "/srv/x" share both their components.
#pragma once

#include <cstdint>

#include "core/TnBase.h"
#include "core/TnString.h"

class TnPathmap;

enum TnPathKind : int32_t {
  TN_PATH_UNKNOWN = 0,
  TN_PATH_UNC = 1,   // two backslashes, then host and share
  TN_PATH_DOS = 2,   // holds a backslash, or starts with a drive letter
  TN_PATH_UNIX = 3,  // starts with '/'
  TN_PATH_NFS = 4,   // host:path, the ':' before any '/'
};

class TnPath : public TnBase {
 public:
  static constexpr int kTypeCode = 77;

  TnPath() = default;
  explicit TnPath(const TnString& path);
  ~TnPath() override = default;

  int typeCode() const override { return kTypeCode; }

  const TnString& path() const { return path_; }
  TnPathKind kind() const { return kind_; }
  TnString kindName() const;

  bool isAbsolute() const;
  // Joins a relative path onto the folder; an absolute path, or an empty folder, leaves it as it
  // is. The joining separator follows the folder: '/' after a slash path or host:path, a
  // backslash otherwise, and none when the folder already ends in one.
  void makeAbsolute(const TnString& folder);

  // The path in the destination map's terms: the longest source key that leads the path,
  // replaced by the destination's value for that key; else the longest destination key that
  // leads it; else the logical name whose source prefix leads it longest. A relative or
  // unrecognised path only has its backslashes turned into '/'. A path that nothing leads, or
  // whose source key the destination lacks, comes back unchanged.
  TnString& translate(TnString& result, const TnPathmap& source,
                      const TnPathmap& destination) const;

  // The components after those shared with the prefix, each behind a backslash for a unc or dos
  // target and behind '/' for any other: empty when every component is shared. The path
  // unchanged when the prefix shares none.
  TnString remainderAfter(const TnString& prefix, TnPathKind targetKind) const;

  static TnString kindName(TnPathKind kind);

 private:
  TnString path_;
  TnPathKind kind_ = TN_PATH_UNKNOWN;
};

TnPathKind classifyPath(const TnString& text);

// The number of leading components that prefix and path share, stopping at the first that
// differs; 0 when the prefix has more components than the path.
int sharedComponentCount(const TnString& prefix, const TnString& path);
// The number of the key's components when all of them lead the path, else 0. Only such a key
// may stand for the start of a path.
int leadingKeyLength(const TnString& key, const TnString& path);

// A copy with every backslash turned into '/'.
TnString forwardSlashes(const TnString& text);

// The folder n levels up from the path, for the local file system: the path less its last n
// components (trailing separators ignored), ending in '/'. Stepping past the start gives "/"
// for a path that starts with a separator and "" for a relative one.
TnString parentDirectory(const TnString& path, int n);
TnString parentDirectoryOf(const TnString& path);

/*
 * readFile fills a temporary first and assigns all three fields only when the read succeeds; write
 * ignores the outcome of writeFile.
 */
#include "core/TnFile.h"

#include <utility>

#include "core/TnFiles.h"

bool TnFile::readFile(const TnString& path) {
  TnString contents;
  if (!readFileInto(path, contents)) return false;
  data_ = std::move(contents);
  name_ = baseName(path);
  source_ = path;
  return true;
}

void TnFile::write(const TnString& path) const { writeFile(path, data_); }

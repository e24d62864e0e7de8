// A file carried as a record: its base name, the path it was read from and its whole contents.
#pragma once

#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnFile : public TnRecord<TnFile> {
 public:
  static constexpr int kTypeCode = 105;
  static constexpr const char* kTypeName = "file";
  static constexpr auto fields() {
    return std::tuple{tnField(0, "name", &TnFile::name_), tnField(2, "source", &TnFile::source_),
                      tnField(1, "data", &TnFile::data_)};
  }

  TnFile() = default;
  explicit TnFile(const TnString& path) { readFile(path); }

  // Takes the whole file: data, its base name and the path as source. Nothing changes when the
  // file is missing or cannot be read.
  bool readFile(const TnString& path);
  // Writes the data to the path.
  void write(const TnString& path) const;

  TnString& name() { return name_; }
  TnString& source() { return source_; }
  TnString& data() { return data_; }
  const TnString& name() const { return name_; }
  const TnString& source() const { return source_; }
  const TnString& data() const { return data_; }

 private:
  TnString name_;
  TnString source_;
  TnString data_;
};

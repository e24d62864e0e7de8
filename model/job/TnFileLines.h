// Reads a text file one line at a time, a block at a time, so that a long log or history file is
// never held whole. A line longer than kMaxLineBytes comes in pieces of that size, so memory
// stays within a block and one such piece whatever the file holds. Bytes come as the library's
// file reads give them (core/TnFiles.h), and nothing is read past the file's end.
#pragma once

#include <cstdint>

#include "core/TnString.h"

class TnFileLines {
 public:
  static constexpr int32_t kMaxLineBytes = 1 << 20;

  explicit TnFileLines(const TnString& path) : path_(path) {}
  // A file of the tree under `root`, read without following a link below the root
  // (readTreeFileRange).
  TnFileLines(const TnString& root, const TnString& path)
      : root_(root), path_(path), inTree_(true) {}

  // The next line with its "\n" (the file's last line may have none); false at the end of the
  // file, at once when the file is missing or cannot be read.
  [[nodiscard]] bool next(TnString& line);
  // True once the file could not be read from its start: missing, not a file, or reached through
  // a link below the tree's root.
  bool unreadable() const { return unreadable_; }

 private:
  // The next `length` pending bytes as the line.
  bool take(TnString& line, int32_t length);
  // Appends the next block to what is pending; false when nothing more comes.
  bool readBlock();

  // The next range of the file from `offset_`, as readFileRange gives it.
  int32_t readRange(TnString& out) const;

  TnString root_;
  TnString path_;
  bool inTree_ = false;
  TnString pending_;
  int32_t start_ = 0;
  int32_t offset_ = 0;
  bool ended_ = false;
  bool unreadable_ = false;
};

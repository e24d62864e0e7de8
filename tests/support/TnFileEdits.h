// Edits of a file that keep its size and its modification time, so that only its change time,
// or its inode, tells the new contents from the old: what a reader that keeps files it has read
// must still notice.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace file_edits {

inline timespec modificationTime(const std::string& path) {
  struct stat raw {};
  EXPECT_EQ(::stat(path.c_str(), &raw), 0) << path;
  return raw.st_mtim;
}

inline void setModificationTime(const std::string& path, const timespec& time) {
  const timespec times[2] = {time, time};
  EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline void writeWhole(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

}  // namespace file_edits

// The file rewritten in place with contents of the same size, its modification time put back.
inline void rewriteKeepingStamps(const std::string& path, const std::string& contents) {
  const timespec modified = file_edits::modificationTime(path);
  file_edits::writeWhole(path, contents);
  file_edits::setModificationTime(path, modified);
}

// Another file of the same size and modification time renamed into the file's place.
inline void replaceKeepingStamps(const std::string& path, const std::string& contents) {
  const timespec modified = file_edits::modificationTime(path);
  const std::string other = path + ".new";
  file_edits::writeWhole(other, contents);
  file_edits::setModificationTime(other, modified);
  EXPECT_EQ(::rename(other.c_str(), path.c_str()), 0) << path;
}

// Long enough after a file was written for a reader that keeps files to keep it: the change
// then lies clearly before the read.
inline void waitForStampsToSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

// tn.conf naming the supervisor on 127.0.0.1 and its port, in a folder of its own that the
// client's configuration reads for as long as the object lives. Files beside it (job types,
// a dump) go into the same folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class BenchConfiguration {
 public:
  explicit BenchConfiguration(int port) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tnbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    std::ofstream(folder_ + "/tn.conf")
        << "tn_supervisor = 127.0.0.1\nsupervisor_port = " << port << "\n";
    ::setenv("TN_CONFIG_FOLDER", folder_.c_str(), 1);
    ::unsetenv("TN_SUPERVISOR");
  }
  ~BenchConfiguration() {
    ::unsetenv("TN_CONFIG_FOLDER");
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  BenchConfiguration(const BenchConfiguration&) = delete;
  BenchConfiguration& operator=(const BenchConfiguration&) = delete;

  bool ready() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  // Writes the file under the folder, making its folders, and returns its path.
  std::string write(const std::string& relative, const std::string& contents) const {
    const std::filesystem::path path = std::filesystem::path(folder_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << contents;
    return path.string();
  }

 private:
  std::string folder_;
};

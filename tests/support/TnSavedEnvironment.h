// Keeps the values of some process environment variables for one test and puts them back (or
// removes the variables again) when the test ends, so that tests may set and unset them freely.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::vector<std::string> names) {
    for (std::string& name : names) {
      const char* value = getenv(name.c_str());
      saved_.emplace_back(std::move(name),
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

  // Removes every variable kept here, so that a test starts without them.
  void unsetAll() const {
    for (const auto& entry : saved_) unsetenv(entry.first.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

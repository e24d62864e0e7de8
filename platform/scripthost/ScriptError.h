// The host's runtime error. Constructing one records its message with the host, which shows it
// with the result of the call that reported it; the binding builds one for a failure and lets it
// go at once, without raising it.
#pragma once

#include <string>
#include <vector>

class RuntimeError {
 public:
  // Records the message (none records "").
  explicit RuntimeError(const char* message);

  const char* message() const { return message_.c_str(); }

 private:
  std::string message_;
};

// The host's side: the messages recorded on the calling thread since the last call, oldest first;
// the record is then empty.
std::vector<std::string> takeRuntimeErrors();

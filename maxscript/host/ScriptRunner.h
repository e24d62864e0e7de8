// Runs script calls through the functions registered with the host and writes a transcript, as
// the host's listener shows a session: each call as the script language prints it, a line
// "-- Runtime error: " and the message for every runtime error it reported, then its result in
// print form. A malformed line, or one naming no registered function, gets a line saying so, and
// the run goes on with the next line. The host collects its values after every call.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

class ScriptRunner {
 public:
  explicit ScriptRunner(std::ostream& out) : out_(out) {}

  // Runs one line (its number counts from 1); false when it is malformed or names no function.
  bool runLine(std::string_view line, int lineNumber);
  // Runs every line of `in` (a carriage return before the line feed is dropped); false when a
  // line failed.
  bool runLines(std::istream& in);

 private:
  std::ostream& out_;
};

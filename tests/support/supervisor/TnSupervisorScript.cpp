/*
 * Turns script text into lists of actions, one list per request code, and hands out one action for
 * each request. parse walks the lines, skips blank and "#" lines, and stops at the first line that
 * is not a rule. parseRule reads the code or "*", an optional delay and the action, then appends
 * the action to that code's list in rules_. next looks up the exact code and falls back to the "*"
 * key. It counts the requests per key in used_, so the rules are taken in order and the last one
 * repeats.
 */
#include "support/supervisor/TnSupervisorScript.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

bool readInt(std::istringstream& in, int& out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  // The end pointer must reach the terminator, so a word such as "12x" fails. The range check
  // keeps the value inside int.
  if (*end != '\0' || value < -2147483647L - 1 || value > 2147483647L) return false;
  out = static_cast<int>(value);
  return true;
}

// The rest of the line after the blanks that follow the last word read.
std::string restOfLine(std::istringstream& in) {
  std::string rest;
  // std::ws skips the blanks first, so the text starts at its first non-blank character and keeps
  // any spaces inside it.
  std::getline(in >> std::ws, rest);
  return rest;
}

bool readAction(std::istringstream& in, const std::string& word, SupervisorAction& action) {
  using Kind = SupervisorAction::Kind;
  if (word == "reply" || word == "echo") {
    action.kind = word == "reply" ? Kind::kReply : Kind::kEcho;
    return readInt(in, action.tag);
  }
  if (word == "error") {
    action.kind = Kind::kError;
    action.tag = 4;
    action.text = restOfLine(in);
    return true;
  }
  if (word == "redirect") {
    action.kind = Kind::kRedirect;
    action.tag = 7;
    if (!(in >> action.text)) return false;
    // The port is optional: if nothing is left after the host, the port stays 0. Otherwise the
    // next word must be an integer, and parseRule's end check rejects any further words.
    return (in >> std::ws).eof() || readInt(in, action.port);
  }
  if (word == "message" || word == "bytes" || word == "callback") {
    action.kind = word == "message" ? Kind::kMessage
                  : word == "bytes" ? Kind::kBytes
                                    : Kind::kCallback;
    action.text = restOfLine(in);
    // A file action with nothing after its word is not a rule.
    return !action.text.empty();
  }
  if (word == "serve") {
    action.kind = Kind::kServe;
    return true;
  }
  if (word == "store") {
    action.kind = Kind::kStore;
    return true;
  }
  if (word == "silence" || word == "close") {
    action.kind = word == "silence" ? Kind::kSilence : Kind::kClose;
    return true;
  }
  return false;
}

}  // namespace

bool SupervisorScript::parse(const std::string& text, std::string& problem) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!parseRule(line, problem)) return false;
  }
  return true;
}

bool SupervisorScript::parseRule(const std::string& line, std::string& problem) {
  std::istringstream in(line);
  std::string code;
  std::string word;
  SupervisorAction action;
  in >> code;
  // The key starts as kAnyCode, so "*" files its rules under the catch-all key.
  int key = kAnyCode;
  bool ok = code == "*";
  if (!ok) {
    std::istringstream number(code);
    ok = readInt(number, key);
  }
  ok = ok && static_cast<bool>(in >> word);
  // After "delay MS" the action word still has to be read.
  if (ok && word == "delay") ok = readInt(in, action.delayMs) && static_cast<bool>(in >> word);
  // The final eof check rejects any words after a complete action.
  ok = ok && readAction(in, word, action) && (in >> std::ws).eof();
  if (!ok) {
    problem = "not a rule: " + line;
    return false;
  }
  // Rules for the same code are appended in script order, which is the order next uses them in.
  rules_[key].push_back(action);
  return true;
}

SupervisorAction SupervisorScript::next(int code) {
  auto found = rules_.find(code);
  if (found == rules_.end()) found = rules_.find(kAnyCode);
  // The default action is "reply 1" with no delay.
  if (found == rules_.end()) return SupervisorAction{};
  const int key = found->first;
  const std::vector<SupervisorAction>& rules = found->second;
  // used_[key] starts at zero, and min keeps the index on the last rule. With two rules, the third
  // request gets min(2, 1) = 1. A list is never empty, because an entry is only made by push_back.
  const size_t index = std::min(used_[key], rules.size() - 1);
  ++used_[key];
  return rules[index];
}

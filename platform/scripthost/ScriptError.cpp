/*
 * Each thread keeps its own list of messages: every RuntimeError appends to it, and
 * takeRuntimeErrors hands the list over and leaves it empty.
 */
#include "platform/scripthost/ScriptError.h"

#include <utility>

namespace {

thread_local std::vector<std::string> recorded;

}  // namespace

RuntimeError::RuntimeError(const char* message) : message_(message != nullptr ? message : "") {
  recorded.push_back(message_);
}

std::vector<std::string> takeRuntimeErrors() { return std::exchange(recorded, {}); }

/*
 * Stores a text value, and routes both process-ending helpers through exitWithOldBytes, which
 * writes the report to standard error before platformExitProcess.
 */
#include "core/TnError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/PlatformExit.h"

namespace {

[[noreturn]] void exitWithOldBytes(const char* bytes, std::size_t count) {
  std::fputs("OldError: ", stderr);
  std::fwrite(bytes, 1, count, stderr);
  std::fputc('\n', stderr);
  platformExitProcess(1);
}

}  // namespace

TnError& TnError::setValue(const TnString& value) {
  value_ = value;
  return *this;
}

TnError& TnError::setValue(const char* bytes, int32_t count) {
  value_.assign(bytes, count);
  return *this;
}

void exitWithOldError(const TnString& text) {
  exitWithOldBytes(text.cStr(), static_cast<std::size_t>(text.length()));
}

void exitWithOldErrorText(const char* text) {
  // A null text reports as empty: only the prefix and the line end are written.
  exitWithOldBytes(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
}

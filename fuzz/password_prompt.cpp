// What a console gives the password prompt: the password is the input up to its first carriage
// return or line feed (all of it when none comes), kept secure, and the echo is on again after.
#include <cstdio>
#include <string>

#include "api/TnPasswordPrompt.h"
#include "fuzz/FuzzSupport.h"
#include "platform/PlatformConsole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlatformTestConsole console;
  console.input.assign(reinterpret_cast<const char*>(data), size);
  setPlatformConsoleForTest(&console);
  const TnString password = readPassword("");
  setPlatformConsoleForTest(nullptr);

  const size_t end = console.input.find_first_of("\r\n");
  const std::string expected = console.input.substr(0, end);
  FUZZ_CHECK(password.isSecure());
  FUZZ_CHECK(std::string(password.cStr(), static_cast<size_t>(password.length())) == expected);
  FUZZ_CHECK(console.echo);
  return 0;
}

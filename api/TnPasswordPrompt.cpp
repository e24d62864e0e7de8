#include "api/TnPasswordPrompt.h"

#include <cstdio>
#include <cstring>

#include "platform/PlatformConsole.h"

namespace {

// Switches the echo off for as long as it lives, and back to what it was when it goes.
class EchoOff {
 public:
  EchoOff() : echoed_(platformConsoleEchoes()) { platformSetConsoleEcho(false); }
  ~EchoOff() { platformSetConsoleEcho(echoed_); }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  bool echoed_;
};

bool endsPassword(int byte) { return byte < 0 || byte == '\r' || byte == '\n'; }

}  // namespace

TnString readPassword(const char* prompt) {
  if (prompt != nullptr) std::fwrite(prompt, 1, std::strlen(prompt), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  TnString password;
  password.setSecure(true);
  const EchoOff echoOff;
  for (int byte = platformReadConsoleByte(); !endsPassword(byte);
       byte = platformReadConsoleByte()) {
    password += static_cast<char>(byte);
  }
  return password;
}

// The console as a password prompt uses it: its echo switched off and on again, and the bytes
// typed read one at a time. The console is standard input; echo can be switched only when that
// is a terminal. A test may stand in a console of its own, with known input and an echo flag it
// can read afterwards.
#pragma once

#include <string>

// The next byte of the console's input, 0 to 255, or -1 at the end of the input or on an error.
int platformReadConsoleByte();
// True when the console echoes what is typed (a console that is no terminal counts as echoing).
bool platformConsoleEchoes();
// Switches the echo; false when the console is no terminal or refuses.
bool platformSetConsoleEcho(bool on);

// A console for tests: the bytes its reads give, then -1; and its echo state.
struct PlatformTestConsole {
  std::string input;
  size_t position = 0;
  bool echo = true;
  // How many times the echo was switched off.
  int echoOffCount = 0;
};
// From now on the console functions work on `console` (null: the real console again). The
// caller keeps the object alive while it is in use. For tests.
void setPlatformConsoleForTest(PlatformTestConsole* console);

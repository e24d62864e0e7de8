/*
 * Implements the console on standard input with read and termios, unless a PlatformTestConsole is
 * installed. Every function checks for the test console first, so while one is set, no read or
 * echo change reaches the terminal.
 */
#include "platform/PlatformConsole.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

namespace {

PlatformTestConsole*& testConsole() {
  // Null means the real console; only setPlatformConsoleForTest changes it.
  static PlatformTestConsole* console = nullptr;
  return console;
}

int readRealByte() {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    // An interrupted read is retried; end of input (0 bytes) or any other error gives -1.
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

}  // namespace

int platformReadConsoleByte() {
  PlatformTestConsole* console = testConsole();
  if (console == nullptr) return readRealByte();
  if (console->position >= console->input.size()) return -1;
  // The cast makes byte 0xFF come out as 255 rather than -1, which callers would take for the end.
  return static_cast<unsigned char>(console->input[console->position++]);
}

bool platformConsoleEchoes() {
  if (PlatformTestConsole* console = testConsole()) return console->echo;
  termios settings{};
  // tcgetattr fails when standard input is no terminal, and such a console counts as echoing.
  if (::tcgetattr(STDIN_FILENO, &settings) != 0) return true;
  return (settings.c_lflag & ECHO) != 0;
}

bool platformSetConsoleEcho(bool on) {
  if (PlatformTestConsole* console = testConsole()) {
    if (!on) ++console->echoOffCount;
    console->echo = on;
    return true;
  }
  termios settings{};
  if (::tcgetattr(STDIN_FILENO, &settings) != 0) return false;
  if (on) {
    settings.c_lflag |= ECHO;
  } else {
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  }
  return ::tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0;
}

void setPlatformConsoleForTest(PlatformTestConsole* console) { testConsole() = console; }

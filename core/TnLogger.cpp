/*
 * Sends every logged piece to its place: each piece works out the current file name (the path, or
 * the path plus a week number), opens it for appending, writes and closes it. With no name the
 * piece goes to standard output; when the file cannot be opened it goes to standard error, with
 * one note until a later open succeeds. The path is stored once and never replaced, the mode and
 * the flags are atomics, and the logger and its mutex live until the process ends.
 */
#include "core/TnLogger.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/TnFiles.h"
#include "core/TnStringList.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformLasting.h"
#include "platform/PlatformNet.h"

namespace {

// The default mask at logMaskValue sets every bit but this one, so debug diagnostics stay off
// until setLogMask turns them on.
constexpr int kLogCategoryDebug = 0x1000;
// Days 0 to 365 divided by 7 give weeks 0 to 52: day 365 gives 52, so there are 53 names.
constexpr int kWeeklyFiles = 53;
// The host name of the prefix holds at most 1023 characters.
constexpr size_t kHostNameSize = 1024;

std::atomic<int> logMaskValue{~kLogCategoryDebug};

const char* monthText(int month) {
  static constexpr const char* kMonths[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                            "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  // A month outside 0 to 11 gives an empty text instead of reading past the table.
  return month >= 0 && month < 12 ? kMonths[month] : "";
}

}  // namespace

TnLogger::~TnLogger() { delete path_.load(); }

void TnLogger::setPath(const TnString& path) {
  auto* copy = new TnString(path);
  TnString* unset = nullptr;
  // The exchange succeeds only while path_ is still null, so the first call wins and a later one
  // deletes its own copy. Since the stored string is never replaced or freed before the
  // destructor, fileName can read it without the lock.
  if (!path_.compare_exchange_strong(unset, copy)) delete copy;
}

void TnLogger::lock() { logMutex().lock(); }

void TnLogger::unlock() { logMutex().unlock(); }

TnLogger& TnLogger::writePrefix() {
  std::tm now{};
  // With no local time the prefix is left out entirely, not written in part.
  if (!platformLocalTimeNow(now)) return *this;
  char host[kHostNameSize];
  platformHostName(host, sizeof host);
  return *this << formatLogPrefix(now, host);
}

TnLogger& TnLogger::operator<<(const TnString& text) { return *this << text.cStr(); }

TnLogger& TnLogger::operator<<(const char* text) {
  if (text != nullptr) write(text, std::strlen(text));
  return *this;
}

TnLogger& TnLogger::operator<<(char c) {
  write(&c, 1);
  return *this;
}

TnLogger& TnLogger::operator<<(int value) { return *this << static_cast<long>(value); }

TnLogger& TnLogger::operator<<(long value) {
  char text[32];
  // 32 bytes hold any long's digits and sign, so the count is the whole text.
  const int count = std::snprintf(text, sizeof text, "%ld", value);
  write(text, static_cast<size_t>(count));
  return *this;
}

TnLogger& TnLogger::operator<<(unsigned int value) {
  char text[16];
  const int count = std::snprintf(text, sizeof text, "%u", value);
  write(text, static_cast<size_t>(count));
  return *this;
}

TnLogger& TnLogger::operator<<(float value) { return *this << static_cast<double>(value); }

TnLogger& TnLogger::operator<<(double value) {
  char text[32];
  const int count = std::snprintf(text, sizeof text, "%g", value);
  write(text, static_cast<size_t>(count));
  return *this;
}

TnString TnLogger::fileName(int dayOfYear) const {
  const TnString* path = path_.load();
  if (path == nullptr || path->length() == 0) return TnString();
  // Another mode falls through to the empty name, which sends pieces to standard output.
  if (mode() == kModeSingleFile) return *path;
  if (mode() != kModeWeekly) return TnString();
  TnString name(*path);
  name.appendChar('.');
  // For the path "/var/log/tn" on day 40 this gives "/var/log/tn.5".
  name.appendInt(dayOfYear / 7);
  return name;
}

TnString TnLogger::currentFileName() const {
  std::tm now{};
  // When the local time is unknown, day 0 is used, so weekly pieces go to week file 0.
  return fileName(platformLocalTimeNow(now) ? now.tm_yday : 0);
}

std::optional<PlatformFile> TnLogger::openFile() const {
  const TnString name = currentFileName();
  if (name.length() == 0) return std::nullopt;
  return PlatformFile(name.cStr(), PlatformFile::Mode::kAppend);
}

void TnLogger::write(const char* bytes, size_t count) {
  // The name is worked out again for each piece, so pieces move to the new week's file as soon as
  // the week changes.
  const TnString name = currentFileName();
  if (name.length() == 0) {
    std::fwrite(bytes, 1, count, stdout);
    return;
  }
  PlatformFile file(name.cStr(), PlatformFile::Mode::kAppend);
  if (file.isOpen()) {
    // Clearing the flag lets the next failure to open be reported again.
    unopened_.store(false);
    file.writeAll(bytes, static_cast<int64_t>(count));
    return;
  }
  reportUnopened(name, file);
  std::fwrite(bytes, 1, count, stderr);
}

void TnLogger::reportUnopened(const TnString& name, const PlatformFile& file) {
  // exchange returns the previous value, so only the first failure since the last successful open
  // prints the note.
  if (unopened_.exchange(true)) return;
  std::fprintf(stderr, "ERROR: cannot open the log file %s (%s); the log goes to standard error.\n",
               name.cStr(), file.failure());
}

// Neither is ever destroyed: a thread may still write a line while the process exits.
TnMutex& logMutex() {
  static PlatformLasting<TnMutex> mutex;
  return mutex.get();
}

TnLogger& logger() {
  static PlatformLasting<TnLogger> instance;
  return instance.get();
}

int logMask() { return logMaskValue.load(); }

void setLogMask(int mask) { logMaskValue.store(mask); }

void openLog(const TnString& path, int mode) {
  // The mode is set before the path, so a piece that sees the new path also sees the mode that
  // goes with it.
  logger().setMode(mode);
  logger().setPath(path);
}

void listLogFiles(const TnString& path, TnStringList& out) {
  // Every weekly name is checked whatever the logger's current mode.
  for (int week = 0; week < kWeeklyFiles; ++week) {
    TnString name(path);
    name.appendChar('.');
    name.appendInt(week);
    if (fileExists(name)) out.append(new TnString(name));
  }
}

TnString formatLogPrefix(const std::tm& time, const char* hostName) {
  TnString prefix("[");
  prefix += monthText(time.tm_mon);
  prefix.appendInt(time.tm_mday);
  prefix += ", ";
  // tm_year counts from 1900 (108 gives 2008); a year that would pass INT_MAX is clamped there
  // instead of overflowing.
  prefix.appendInt(time.tm_year <= INT_MAX - 1900 ? time.tm_year + 1900 : INT_MAX);
  prefix += " ";
  // The hour is not padded while minutes and seconds are, as in "9:07:03".
  prefix.appendInt(time.tm_hour);
  prefix += ":";
  prefix.appendZeroPadded(time.tm_min, 2);
  prefix += ":";
  prefix.appendZeroPadded(time.tm_sec, 2);
  prefix += "] ";
  prefix += hostName != nullptr ? hostName : "";
  prefix += " : ";
  return prefix;
}

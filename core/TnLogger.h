// The process-wide logger and its lock. Every piece of a line goes to standard output or, once a
// path is set, is appended to the log file (the path itself, or one file per week of the year),
// which is opened and closed again for every piece. The logger owns its path. Callers hold the
// log lock from the first piece of a line to the last; the logger adds nothing of its own, but
// for one line on standard error when the log file cannot be opened (a missing folder, a FIFO,
// a link): the pieces then go to standard error until it opens again. Opening never waits, so
// the lock is never held on a file that does not answer.
#pragma once

#include <atomic>
#include <ctime>
#include <optional>

#include "core/TnMutex.h"
#include "core/TnString.h"
#include "platform/PlatformFiles.h"

class TnStringList;

class TnLogger {
 public:
  static constexpr int kModeSingleFile = 0;
  static constexpr int kModeWeekly = 1;

  TnLogger() = default;
  TnLogger(const TnLogger&) = delete;
  TnLogger& operator=(const TnLogger&) = delete;
  virtual ~TnLogger();

  void setMode(int mode) { mode_.store(mode); }
  int mode() const { return mode_.load(); }
  // The first call stores the path, even an empty one; later calls change nothing.
  void setPath(const TnString& path);
  // None until the first setPath.
  const TnString* path() const { return path_.load(); }

  // The process-wide log lock.
  void lock();
  void unlock();

  // The time and host prefix, "[Mar 5, 2008 9:07:03] node7 : "; nothing when the local time is
  // unknown.
  TnLogger& writePrefix();

  TnLogger& operator<<(const TnString& text);  // up to its first NUL byte
  TnLogger& operator<<(const char* text);
  TnLogger& operator<<(char c);
  TnLogger& operator<<(int value);
  TnLogger& operator<<(long value);
  TnLogger& operator<<(unsigned int value);
  TnLogger& operator<<(float value);  // six significant digits
  // Also six significant digits; without it a double argument would be ambiguous.
  TnLogger& operator<<(double value);

  // The file that a piece written on local day `dayOfYear` (0 to 365) goes to: the path in mode
  // 0, the path, "." and the week number (0 to 52) in mode 1. The empty string when pieces go to
  // standard output: no path, an empty path or another mode.
  TnString fileName(int dayOfYear) const;
  // The file for a piece written now, opened for appending; it may have failed to open, which
  // sends the piece to standard error. None when pieces go to standard output.
  std::optional<PlatformFile> openFile() const;

 private:
  TnString currentFileName() const;
  void write(const char* bytes, size_t count);
  // Says on standard error why the log file cannot be opened, once until it opens again.
  void reportUnopened(const TnString& name, const PlatformFile& file);

  std::atomic<TnString*> path_{nullptr};
  std::atomic<int> mode_{kModeSingleFile};
  std::atomic<bool> unopened_{false};
};

// Built on first use and never destroyed, so that a thread may still write a line at exit.
TnMutex& logMutex();
TnLogger& logger();

// The log-category mask: optional diagnostics are written only when their bit is set.
int logMask();
void setLogMask(int mask);

// Sets the logger's mode, then its path (which only the first call sets).
void openLog(const TnString& path, int mode);
// Appends each of path.0 to path.52 that exists, in that order.
void listLogFiles(const TnString& path, TnStringList& out);

// The prefix text for a local time and a host name.
TnString formatLogPrefix(const std::tm& time, const char* hostName);

#include "model/job/TnSupervisorClock.h"

#include <charconv>
#include <ctime>
#include <mutex>
#include <optional>

#include "config/TnDefaults.h"
#include "config/TnHostName.h"
#include "core/TnFiles.h"
#include "model/job/TnTime.h"
#include "platform/PlatformFiles.h"

namespace {

struct ClockState {
  std::mutex lock;
  int32_t offset = 0;
  bool loaded = false;
  bool disabled = false;
};

ClockState& clockState() {
  static ClockState state;
  return state;
}

// The longest plain decimal within 32 bits is "-2147483648"; a longer file is not one.
constexpr int64_t kMaxCacheBytes = 11;

// The offset the file holds, when it is a trusted cache file with a plain decimal in range.
std::optional<int32_t> cachedOffset() {
  const TnString path = clockCacheFilePath();
  if (path.length() == 0) return std::nullopt;
  PlatformFile file(path.cStr(), PlatformFile::Mode::kReadPrivate);
  char bytes[kMaxCacheBytes + 1];
  int64_t size = 0;
  for (int64_t got = 1; got > 0 && size < kMaxCacheBytes + 1; size += got) {
    got = file.read(bytes + size, kMaxCacheBytes + 1 - size);
    if (got < 0) return std::nullopt;
  }
  return clockCacheOffset(bytes, size);
}

}  // namespace

std::optional<int32_t> clockCacheOffset(const char* bytes, int64_t size) {
  if (size <= 0 || size > kMaxCacheBytes) return std::nullopt;
  int32_t offset = 0;
  const std::from_chars_result parsed = std::from_chars(bytes, bytes + size, offset);
  if (parsed.ec != std::errc() || parsed.ptr != bytes + size) return std::nullopt;
  return offset;
}

int32_t supervisorClockOffset() {
  ClockState& state = clockState();
  std::lock_guard<std::mutex> hold(state.lock);
  return state.offset;
}

int32_t loadSupervisorClockOffset() {
  ClockState& state = clockState();
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.loaded && !state.disabled) {
    state.offset = cachedOffset().value_or(0);
    state.loaded = true;
  }
  return state.offset;
}

void setSupervisorClockOffset(int32_t offset) {
  ClockState& state = clockState();
  std::lock_guard<std::mutex> hold(state.lock);
  state.loaded = true;
  if (!state.disabled) state.offset = offset;
}

void setSupervisorClockFrom(const TnTime& supervisorNow) {
  if (supervisorClockDisabled()) return;
  const TnTime local = TnTime().setLocalNow();
  setSupervisorClockOffset(TnTime(int64_t{supervisorNow.value()} - local.value(), false).value());
}

void disableSupervisorClock() {
  ClockState& state = clockState();
  std::lock_guard<std::mutex> hold(state.lock);
  state.offset = 0;
  state.loaded = true;
  state.disabled = true;
}

bool supervisorClockDisabled() {
  ClockState& state = clockState();
  std::lock_guard<std::mutex> hold(state.lock);
  return state.disabled;
}

void resetSupervisorClock() {
  ClockState& state = clockState();
  std::lock_guard<std::mutex> hold(state.lock);
  state.offset = 0;
  state.loaded = false;
  state.disabled = false;
}

TnString clockCacheFilePath() {
  // The private folder, not the temporary folder itself: that may be one others share.
  const TnString folder = privateCacheFolder();
  const TnString user = currentUserName();
  if (folder.length() == 0 || user.length() == 0) return TnString();
  TnString path(folder);
  if (path.charAt(path.length() - 1) != '/') path.appendChar('/');
  path.append("time_");
  path += user;
  path.append(".tmp");
  return path;
}

bool writeClockCacheFile(int32_t offset) {
  const TnString path = clockCacheFilePath();
  if (path.length() == 0) return false;
  // Replaced whole, so that another process reads the old offset or the new one, never a mix or
  // an empty file.
  return replaceFile(path, TnString(offset), PlatformReplaceKind::kPrivate);
}

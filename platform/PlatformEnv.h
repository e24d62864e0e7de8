// The process environment as the library uses it: its variables, its current folder, its
// file-creation mask, and the drive table that links drive names ("Z:") to network shares and
// substituted folders. This system has no drive letters, so the drive table is empty unless a
// test feeds one in; the capture code then meets every kind of drive it handles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Calls `visit` with every entry of the process environment ("NAME=value" as the system keeps
// it), in the system's order. REQUIRES: `visit` leaves the environment unchanged.
void platformForEachEnvironmentEntry(const std::function<void(const char* entry)>& visit);

// Sets one variable from "NAME=value": the name is the text before the first '=', the value
// everything after it, and an empty value removes the variable. False when the text has no '=',
// the name is empty, or the system refuses.
bool platformPutEnvironment(const char* entry);

// Calls `take` once with the current folder. False, without calling it, when the system cannot
// tell it (the folder was removed, or no memory).
bool platformCurrentFolder(const std::function<void(const char* folder)>& take);

// The process's file-creation mask, read without changing it for longer than the read.
uint32_t platformFileCreationMask();

// The drive table. Drive j (0 to 31) is named by the letter 'A' + j and ':'.
inline constexpr int kPlatformDriveCount = 32;

// Bit j is set when drive j exists.
uint32_t platformDriveMask();

enum class PlatformShareAnswer {
  kNotShared,   // the drive is not connected to a network share
  kShared,      // connected; the share's name was given
  kUnreadable,  // connected, but its share name cannot be read
};

// The network share behind drive `index`, as the network names it; `take` is called only with
// kShared.
PlatformShareAnswer platformDriveShare(int index,
                                       const std::function<void(const char* share)>& take);

// The device target of drive `index` ("\??\C:\work" for a substituted folder). False, without
// calling `take`, when the drive has none that can be read.
bool platformDriveTarget(int index, const std::function<void(const char* target)>& take);

// One drive of a fed table.
struct PlatformDriveEntry {
  enum class Kind {
    kNetworkShare,  // `text` is the share's name
    kDevice,        // `text` is the device target
  };
  int index = 0;  // 0 for "A:", up to kPlatformDriveCount - 1
  Kind kind = Kind::kDevice;
  bool readable = true;  // false: the share name or target cannot be read
  std::string text;
};

// Replaces the drive table by these entries until the next call; an empty list restores the
// system's own (empty) table. Entries outside 0 to kPlatformDriveCount - 1 are ignored, and a
// later entry for a drive replaces an earlier one. For tests only.
void setPlatformDrivesForTest(const std::vector<PlatformDriveEntry>& drives);

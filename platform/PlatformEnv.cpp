/*
 * Implements the environment functions: variables through environ, setenv and unsetenv; the
 * current folder through getcwd; the creation mask from the process status, or else by a brief
 * umask swap. The drive table is a never-destroyed table that tests fill in; it stays inactive
 * until setPlatformDrivesForTest is given a nonempty list. Every drive query goes through
 * fedDrive, which gives null for an inactive table, an index out of range or a drive with no
 * entry.
 */
#include "platform/PlatformEnv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/PlatformLasting.h"

// The null-terminated array of "NAME=value" strings that POSIX keeps for the process.
extern char** environ;

namespace {

struct FedDrives {
  bool active = false;
  PlatformDriveEntry drives[kPlatformDriveCount];
  // Marks which slots were fed, since an unfed slot holds a default entry that looks like a real
  // one.
  bool present[kPlatformDriveCount] = {};
};

// Never destroyed: a thread may still read the drives while the process exits.
FedDrives& fedDrives() {
  static PlatformLasting<FedDrives> table;
  return table.get();
}

const PlatformDriveEntry* fedDrive(int index) {
  const FedDrives& table = fedDrives();
  if (!table.active || index < 0 || index >= kPlatformDriveCount || !table.present[index]) {
    return nullptr;
  }
  return &table.drives[index];
}

// The "Umask:" line of the process status, which reads the mask without touching it. False on
// kernels that do not give it.
bool readStatusMask(uint32_t& mask) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return false;
  char line[256];
  // fgets splits a line longer than the buffer into chunks, so only a chunk that starts a line may
  // be taken for the "Umask:" field.
  bool atLineStart = true;
  bool found = false;
  while (!found && std::fgets(line, sizeof line, status) != nullptr) {
    if (atLineStart && std::strncmp(line, "Umask:", 6) == 0) {
      char* end = nullptr;
      // Read as octal, after skipping the tab that follows the field name: "Umask:\t0022" gives
      // 022.
      const unsigned long value = std::strtoul(line + 6, &end, 8);
      // Counts only when digits followed the field name; otherwise the search goes on.
      found = end != line + 6;
      mask = static_cast<uint32_t>(value & 0777);
    }
    atLineStart = std::strchr(line, '\n') != nullptr;
  }
  std::fclose(status);
  return found;
}

}  // namespace

void platformForEachEnvironmentEntry(const std::function<void(const char* entry)>& visit) {
  if (environ == nullptr) return;
  for (char** entry = environ; *entry != nullptr; ++entry) visit(*entry);
}

bool platformPutEnvironment(const char* entry) {
  const char* equals = std::strchr(entry, '=');
  // Also rejects "=x", whose name would be empty.
  if (equals == nullptr || equals == entry) return false;
  const std::string name(entry, static_cast<std::size_t>(equals - entry));
  const char* value = equals + 1;
  // "PATH=" removes PATH instead of setting it to an empty value.
  if (*value == '\0') return unsetenv(name.c_str()) == 0;
  return setenv(name.c_str(), value, 1) == 0;
}

bool platformCurrentFolder(const std::function<void(const char* folder)>& take) {
  // The system sizes the buffer, so no folder is too deep to report.
  std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
  if (!folder) return false;
  // The text is freed as soon as `take` returns, so `take` must copy it to keep it.
  take(folder.get());
  return true;
}

uint32_t platformFileCreationMask() {
  uint32_t mask = 0;
  if (readStatusMask(mask)) return mask;
  // While the real mask is read back, the mask in force shuts out group and others, so a file
  // another thread creates in that moment leans toward private; the next line restores the old
  // mask.
  const mode_t previous = umask(S_IRWXG | S_IRWXO);
  umask(previous);
  return static_cast<uint32_t>(previous);
}

uint32_t platformDriveMask() {
  uint32_t mask = 0;
  for (int index = 0; index < kPlatformDriveCount; ++index) {
    // Feeding drives 0 and 25 gives the mask 0x2000001.
    if (fedDrive(index) != nullptr) mask |= uint32_t{1} << index;
  }
  return mask;
}

PlatformShareAnswer platformDriveShare(int index,
                                       const std::function<void(const char* share)>& take) {
  const PlatformDriveEntry* drive = fedDrive(index);
  // A device drive is not a share, so it answers kNotShared as well.
  if (drive == nullptr || drive->kind != PlatformDriveEntry::Kind::kNetworkShare) {
    return PlatformShareAnswer::kNotShared;
  }
  if (!drive->readable) return PlatformShareAnswer::kUnreadable;
  take(drive->text.c_str());
  return PlatformShareAnswer::kShared;
}

bool platformDriveTarget(int index, const std::function<void(const char* target)>& take) {
  const PlatformDriveEntry* drive = fedDrive(index);
  if (drive == nullptr || drive->kind != PlatformDriveEntry::Kind::kDevice || !drive->readable) {
    return false;
  }
  take(drive->text.c_str());
  return true;
}

void setPlatformDrivesForTest(const std::vector<PlatformDriveEntry>& drives) {
  FedDrives& table = fedDrives();
  // The table is cleared first, so drives fed by an earlier call do not survive.
  table = FedDrives{};
  // An empty list leaves `active` false, so every drive reads as absent.
  table.active = !drives.empty();
  for (const PlatformDriveEntry& drive : drives) {
    if (drive.index < 0 || drive.index >= kPlatformDriveCount) continue;
    table.drives[drive.index] = drive;
    table.present[drive.index] = true;
  }
}

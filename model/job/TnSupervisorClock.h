// The process-wide correction of the local clock by the supervisor's: an offset in seconds that
// TnTime::setNow adds. A synchronisation with the supervisor sets it and keeps it for later
// processes in the clock cache file, "time_<user>.tmp" in the private cache folder ("tn-<uid>"
// inside the temporary folder, whatever that is: config/TnDefaults.h); a process that has not
// synchronised takes it from that file once. A disabled clock keeps the offset 0 for good and
// consults neither.
//
// The cache file is trusted only when it is a regular file of the user's own, reached without a
// symbolic link and writable by nobody else, and holds a plain decimal number (an optional minus
// sign and digits, nothing else) within 32 bits; any other file counts as no file.
#pragma once

#include <cstdint>
#include <optional>

#include "core/TnString.h"

class TnTime;

// The offset as it stands, without loading it.
int32_t supervisorClockOffset();
// The offset, read from the cache file first when it has been neither loaded nor set; the file
// is read at most once per process.
int32_t loadSupervisorClockOffset();
// Sets the offset and marks it loaded; a disabled clock keeps 0.
void setSupervisorClockOffset(int32_t offset);
// Makes the corrected clock agree with the given time now; nothing when disabled. The cache
// file is not written.
void setSupervisorClockFrom(const TnTime& supervisorNow);
// Offset 0 from now on, and neither the file nor the supervisor consulted.
void disableSupervisorClock();
bool supervisorClockDisabled();
// Back to a new process's state: offset 0, not loaded, not disabled.
void resetSupervisorClock();

// The cache file's path; empty when there is no private cache folder or no user name.
TnString clockCacheFilePath();
// The offset that a cache file's whole contents state, when they are a plain decimal within 32
// bits.
[[nodiscard]] std::optional<int32_t> clockCacheOffset(const char* bytes, int64_t size);
// Replaces the cache file with the offset in decimal (mode 0600, the file whole at every moment);
// false when it cannot.
bool writeClockCacheFile(int32_t offset);

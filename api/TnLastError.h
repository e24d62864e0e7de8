// The process-wide last-error record of the request functions, and the small utilities of the
// client API: the library's version text, a sleep in seconds and the installation directory
// taken from a program's own path.
//
// The record starts with code 0 and no values and is never cleared: a request function writes
// it only when it fails, so after a failure and a later success it still tells the failure.
// Like the other settings of the client API it is a plain variable, for the one thread that
// sends requests.
#pragma once

#include "core/TnErr.h"
#include "core/TnString.h"

// The record that the request functions fill on failure.
TnErr& lastError();

// The library's version text, "5.3-0", into `text`.
void version(TnString& text);
// Blocks the calling thread for that many seconds (through the platform's sleep seam).
void apiSleepSeconds(int seconds);
// Offers the folder `count` levels above `path` as the installation directory, with a priority
// above every configured source: only the first such call with a non-empty result changes it.
void setInstallDirectoryFromPath(const TnString& path, int count);

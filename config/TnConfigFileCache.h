// The options of the configuration files that every request reads again (tn.conf, a job type's
// job.conf), kept from one read to the next for as long as the file is unchanged, so that a
// request pays for examining the file instead of opening, reading and parsing it.
//
// A read gives exactly what reading the file afresh would give. A kept file is used only when
// its device, inode, size and times of modification and change are those it had when it was
// read, and only when that change lay clearly before the read (a file's time stamps come from a
// clock that moves in steps: a second edit within the same step as the first, of the same size,
// could leave every stamp as it was, so a file edited just before it was read is read again until
// its stamps have settled). Files of a network file system are never kept: examining them may
// answer from a cache of their attributes where opening them asks the server. A few files are
// kept at a time, the least recently read going first.
//
// Safe to call from several threads. A file whose drive maps name a password is never kept: it is
// read afresh each time, so that no copy of the password outlives the request that needed it.
// The cache itself lasts as long as the process, so that a thread still reading while the
// process exits keeps it; at exit or unload it lets go of the files it keeps.
#pragma once

#include <memory>

#include "config/TnConfig.h"
#include "core/TnString.h"

// The file's options as TnConfig(path) would read them now; isLoaded tells whether the file
// could be read. `found` (when given) tells whether the path names anything at all, as
// fileExists does: a folder is found but cannot be read. A path too long to examine gets its
// warning once, and is neither found nor read.
[[nodiscard]] std::shared_ptr<const TnConfig> readConfigFileCached(const TnString& path,
                                                                   bool* found = nullptr);

// Records kept in files, in the binary form or in the text form. A text file holds the text form
// without an enclosing element; reading wraps it in one ("<pack>\n" ... "\n</pack>") so that the
// version and the record sit side by side under a single root.
#pragma once

#include <cstdint>

#include "core/TnPack.h"
#include "core/TnString.h"

// A record may carry a password, so both forms replace the file as PlatformReplaceKind::kSecret
// makes it: mode 0600 whatever the umask, only over a regular file of the user's own, never
// through a link, and the old file whole when the write fails. The number of bytes written; 0
// when the file was not replaced.
int32_t toBinaryFile(const TnPack& record, const TnString& path);
// The file's length when the record read it; 0 when the file is missing, cannot be read, is too
// long for a string, or does not read.
int32_t fromBinaryFile(TnPack& record, const TnString& path);
int32_t toTextFile(const TnPack& record, const TnString& path);
// The length of the wrapped text when the record read it; 0 otherwise (an empty file among
// them: it holds no version).
int32_t fromTextFile(TnPack& record, const TnString& path);

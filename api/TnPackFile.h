// One record kept in a file, in the binary form or the text form. Reading may tell the form by
// itself: it tries the binary form first, and a job may also come from the text form of a job
// list (the list's first job).
#pragma once

#include <cstdint>

#include "core/TnPack.h"
#include "core/TnString.h"

enum TnPackFileFormat : int {
  TN_PACK_FILE_AUTOMATIC = 0,  // reading only: binary, else text
  TN_PACK_FILE_BINARY = 1,
  TN_PACK_FILE_TEXT = 2,
};

// Reads the file into the record; any format but automatic and text reads the binary form. The
// bytes read (the text form counts its enclosing element too), or 0 on failure, which leaves
// the record as far as the reader got.
[[nodiscard]] int32_t loadPackFile(const TnString& file, TnPack& record, int format);
// Writes the record in the text form for TN_PACK_FILE_TEXT, else in the binary form. The bytes
// written, or 0 when the file cannot be written.
int32_t savePackFile(const TnString& file, const TnPack& record, int format);

// The one place where the network layer turns a record (a message envelope, as a rule) into its
// tagged binary form: every frame, datagram and journal line that carries a record gets its
// bytes here, so a change in how records hand out their bytes is made once.
#pragma once

#include <cstdint>
#include <utility>

#include "core/TnBytes.h"
#include "core/TnPack.h"

// Calls `use(bytes, length)` with the record's binary form and returns what it returns. The
// bytes live until `use` returns.
template <class Use>
decltype(auto) encodeBinary(const TnPack& record, Use&& use) {
  const TnBytes bytes = record.toBinary();
  return std::forward<Use>(use)(bytes.data(), static_cast<int64_t>(bytes.length()));
}

// Fills the record from bytes in the binary form; what the bytes lack stays as it was.
inline void decodeBinary(TnPack& record, const char* bytes, int64_t length) {
  // The result is not consulted: a damaged envelope shows as tag 0 or missing fields.
  static_cast<void>(record.fromBinary(bytes, length));
}

// Translating a path between two path maps: any two that the caller names, the client's own map
// and another, or, inside a running job, the map of the host that runs the job and the map the
// job was submitted with. Bit 0 of the flags (TN_TRANSLATE_FORWARD) chooses the direction; the
// other bits are not used. The translation itself is TnPath::translate.
#pragma once

#include <cstdint>

#include "config/TnPathmap.h"
#include "core/TnString.h"

inline constexpr uint32_t TN_TRANSLATE_FORWARD = 0x1;

// Reads the configuration afresh and adds the entries of its client_path_map text to the map.
// Always true.
bool loadClientPathMap(TnPathmap& map);

// From a to b when the forward bit is set, else from b to a.
[[nodiscard]] TnString translatePath(const TnString& path, const TnPathmap& a, const TnPathmap& b,
                                     uint32_t flags);
// From the local map to `other` when the forward bit is set, else from `other` to the local map.
// The local map is the current assignment's inside a job, else the client's own.
[[nodiscard]] TnString translateClientPath(const TnString& path, const TnPathmap& other,
                                           uint32_t flags);
// From the map of the host that runs the job (the assignment's) to the map the job was submitted
// with when the forward bit is set, else back. Empty without a current assignment.
[[nodiscard]] TnString translateJobPath(const TnString& path, uint32_t flags);

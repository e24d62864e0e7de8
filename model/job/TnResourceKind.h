// The kinds of farm resources, their words, and the key that names a resource, a reservation or
// a property: the kind word, "." and the name (host.processors). Jobs' reservations and the
// farm's resources and properties all read and write their keys here.
#pragma once

#include <cstdint>

#include "core/TnString.h"

// Resource kinds, shared with the farm's resource records. Every other code is unknown.
inline constexpr int32_t TN_RESOURCE_UNLIMITED = 1;
inline constexpr int32_t TN_RESOURCE_HOST = 2;
inline constexpr int32_t TN_RESOURCE_GLOBAL = 3;
inline constexpr int32_t TN_RESOURCE_SCOPED = 4;
inline constexpr int32_t TN_RESOURCE_LICENSE = 5;
inline constexpr int32_t TN_RESOURCE_SCOPEDLICENSE = 6;

// "unlimited", "host", "global", "scoped", "license" or "scopedlicense"; "unknown" for any other
// code.
TnString resourceKindWord(int32_t kind);
// The kind of a word, compared exactly and whole; 0 for any other word, the empty one included.
int32_t resourceKindOfWord(const TnString& word);

// The key of a kind word and a name: the word, "." and the name.
TnString resourceKey(const TnString& kindWord, const TnString& name);

// What a key names: the kind of the word before the first "." (0 for an unknown word) and the
// name after it. Without a ".", the whole text is the word and the name is empty.
struct TnResourceKey {
  int32_t kind = 0;
  TnString name;
};
TnResourceKey readResourceKey(const TnString& key);

// A hash of bytes under a secret key (SipHash-1-3), for tables whose keys come from outside: with
// the key unknown, nobody can choose keys that collide. The key is drawn from the system's random
// source once per process; a test or a fuzz target may fix it so that runs repeat.
#pragma once

#include <cstdint>

// The keyed hash of `length` bytes. REQUIRES: `length` readable bytes at `bytes`.
uint64_t keyedHash(const char* bytes, int64_t length);

// Fixes the process's key. Only for start-up hooks of tests and fuzz targets: tables hashed
// under the old key must not be in use.
void setKeyedHashKey(uint64_t k0, uint64_t k1);

// The key pair that the cipher's fuzz target decrypts with and its seeds encrypt with: generated
// from two fixed seed texts, so both always meet the same key.
#pragma once

#include "net/TnPrivateKey.h"

// Built on first use; null only if the seeds stopped giving two different primes.
inline const TnPrivateKey* fuzzCipherKey() {
  static const TnPrivateKey* key = [] {
    auto* made = new TnPrivateKey();
    if (made->generate(TnString("first seed text!"), TnString("another seed txt"))) return made;
    delete made;
    return static_cast<TnPrivateKey*>(nullptr);
  }();
  return key;
}

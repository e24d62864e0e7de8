// Helpers for the tests of the big integers and the cipher: values from hexadecimal text and
// from 128-bit integers, their texts, and random values of a given size.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "net/TnBigInt.h"
#include "support/TnFormTesting.h"

inline TnBigInt hexInt(const std::string& text) {
  TnBigInt value;
  value.fromHex(tn(text));
  return value;
}

inline std::string hexOf(const TnBigInt& value) {
  TnString text;
  return str(value.toHex(text));
}

// Failures show values as their hexadecimal text.
inline void PrintTo(const TnBigInt& value, std::ostream* out) { *out << hexOf(value); }

// The value of a 128-bit integer, its sign in the flag.
inline TnBigInt bigOf(__int128 value) {
  const bool negative = value < 0;
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
  TnBigInt result;
  for (uint32_t i = 0; magnitude != 0; ++i, magnitude >>= 32) {
    result.magnitude().setWord(i, static_cast<uint32_t>(magnitude));
  }
  result.setNegative(negative);
  return result;
}

// The value back as a 128-bit integer. REQUIRES: it has at most 127 bits.
inline __int128 int128Of(const TnBigInt& value) {
  unsigned __int128 magnitude = 0;
  for (uint32_t i = 4; i-- > 0;) magnitude = (magnitude << 32) | value.magnitude().word(i);
  const auto result = static_cast<__int128>(magnitude);
  return value.isNegative() ? -result : result;
}

// A non-negative value of 1 to `maxWords` random words, the top one not 0.
inline TnBigInt randomBig(std::mt19937_64& random, uint32_t maxWords) {
  const auto words = static_cast<uint32_t>(random() % maxWords) + 1;
  TnBigInt value;
  for (uint32_t i = 0; i < words; ++i) {
    auto word = static_cast<uint32_t>(random());
    if (i + 1 == words && word == 0) word = 1;
    value.magnitude().setWord(i, word);
  }
  return value;
}

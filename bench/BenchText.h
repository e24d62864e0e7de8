// Small helpers that the benchmarks' record fillers share: a formatted text and a choice that
// cycles through a table. Benchmarks only.
#pragma once

#include <cstdio>

#include "core/TnString.h"

template <class... Args>
TnString formatted(const char* format, Args... args) {
  char text[256];
  const int n = std::snprintf(text, sizeof text, format, args...);
  return TnString(text, n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1);
}

template <class T, int N>
const T& pick(const T (&choices)[N], int i) {
  return choices[i % N];
}

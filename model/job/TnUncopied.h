// A value that a record keeps in memory only, for its owner's own use: neither form carries it and
// copies leave it alone, so a copy-constructed record starts from the initial value and an
// assigned one keeps its own.
#pragma once

template <class T, auto... kInitial>
struct TnUncopied {
  T value{kInitial...};

  TnUncopied() = default;
  TnUncopied(const TnUncopied&) {}
  TnUncopied& operator=(const TnUncopied&) { return *this; }
  ~TnUncopied() = default;
};

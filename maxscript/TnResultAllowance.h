// What one call's result may cost in script values. A peer's records are read within an
// allowance of the bytes that carried them (core/TnPack.h); the values a primitive makes of them
// are held the same way: at most kPerArrivedByte bytes of values for each byte that arrived on its
// thread while the call ran (or that brought the records, when they came earlier), plus kFloor. A
// package text is the amplifier: a frame of 146 KB on the wire can carry a 100 MB package, 40
// million Strings once made. Honest answers need far less: 100,000 listed jobs with packages of ten
// settings make some 520 bytes of values per byte that arrived, and 800 when the jobs are alike
// but for their ids. A result past the allowance is given up: the primitive reports it and
// returns `undefined`, and the host keeps no more than the allowance of it.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "platform/scripthost/ScriptValue.h"

class TnResultAllowance {
 public:
  // Every result may take this much, whatever arrived.
  static constexpr int64_t kFloor = int64_t{64} << 20;
  // And this much more for each byte that arrived.
  static constexpr int64_t kPerArrivedByte = 2048;
  // What one value takes in the host, with its slot in an array, besides a String's text.
  static constexpr int64_t kValueBytes = 64;

  // Counts the bytes that arrive from now on, with `arrivedBefore` bytes that brought the records
  // earlier.
  explicit TnResultAllowance(int64_t arrivedBefore = 0);

  // The bytes counted so far.
  [[nodiscard]] int64_t arrived() const;
  // Charges `values` values holding `textBytes` bytes of text; false, and spent from then on,
  // past the allowance.
  [[nodiscard]] bool charge(int64_t values, int64_t textBytes);
  [[nodiscard]] bool spent() const { return spent_; }

  // Values charged to the allowance. Once it is spent a String is `undefined` and its text is
  // not copied.
  [[nodiscard]] Value* string(const TnString& text);
  [[nodiscard]] Value* integer(int32_t value);
  // A new Array holding only the tag.
  [[nodiscard]] Array* taggedArray(const char* tag);
  // Appends the String key and the value to a Hash array.
  void appendPair(Array& hash, const char* key, Value* value);

 private:
  int64_t arrivedMark_;
  int64_t arrivedBefore_;
  int64_t charged_ = 0;
  bool spent_ = false;
};

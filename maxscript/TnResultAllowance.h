// What one call's result may cost in script values. A peer's records are read within an
// allowance of the bytes that carried them (core/TnPack.h); the values a primitive makes of them
// are held the same way: at most kPerArrivedByte bytes of values for each byte that arrived on its
// thread while the call ran (or that brought the records, when they came earlier), plus kFloor,
// plus what the call may take besides (an answer that echoes the records a call sent may take
// what they took in the request). Each value is charged as it is made, kValueBytes and a String's
// text; a package text is charged before any of its values is made. A package is the amplifier: a
// frame of 146 KB on the wire can carry a 100 MB package, 40 million Strings once made. Honest
// answers need less than half the allowance: 20,000 listed jobs alike but for their ids, each
// package holding the same 200 short settings, make some 1,730 bytes of values per byte that
// arrived, and some 1,770 when the settings are one letter each, the most compressible of them. A
// result past the allowance is given up (or, where the request changed the farm, cut to what the
// script needs to name what changed), and the host keeps no more than the allowance of it.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "platform/scripthost/ScriptValue.h"

class TnResultAllowance {
 public:
  // Every result may take this much, whatever arrived.
  static constexpr int64_t kFloor = int64_t{64} << 20;
  // And this much more for each byte that arrived.
  static constexpr int64_t kPerArrivedByte = 4096;
  // What one value takes in the host, with its slot in an array, besides a String's text.
  static constexpr int64_t kValueBytes = 64;

  // What `values` values holding `textBytes` bytes of text take in the host.
  static constexpr int64_t bytesOf(int64_t values, int64_t textBytes) {
    return values * kValueBytes + textBytes;
  }
  // What a value takes in the host as charges count it: the value and each value its arrays
  // hold, an array's elements once however often it is referenced, a String with its text
  // wherever it stands. What a result made of charged values took, to be held against the charge.
  [[nodiscard]] static int64_t bytesOfValue(const Value* value);

  // Counts the bytes that arrive from now on, with `arrivedBefore` bytes that brought the records
  // earlier; `besides` bytes of values may be made beyond what arrival allows.
  explicit TnResultAllowance(int64_t arrivedBefore = 0, int64_t besides = 0);

  // The bytes counted so far.
  [[nodiscard]] int64_t arrived() const;
  // The bytes of values charged so far.
  [[nodiscard]] int64_t charged() const { return charged_; }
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
  int64_t besides_;
  int64_t charged_ = 0;
  bool spent_ = false;
};

// The public half of the password cipher's key pair: modulus n and exponent e. A text is cut
// into blocks of 16 bytes, the last filled up with zero bytes; each block, read as a base-256
// number m, is encrypted as m^e mod n (a plain number: no random padding) and written as
// lower-case hexadecimal digits with zeros in front, so that every block has the same width:
// 64 digits for a modulus of up to 256 bits, which is what the supervisor cuts the text at.
// The blocks follow each other without separators; an empty text gives an empty cipher text.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "net/TnBigInt.h"

class TnPublicKey {
 public:
  static constexpr int32_t kBlockBytes = 16;
  // The setting form of a key: the exponent's digits, ":" and the modulus's digits.
  static constexpr int32_t kExponentDigits = 8;
  static constexpr int32_t kModulusDigits = 64;
  static constexpr char kSettingSeparator = ':';

  TnPublicKey() = default;
  virtual ~TnPublicKey() = default;
  TnPublicKey(const TnPublicKey&) = default;
  TnPublicKey& operator=(const TnPublicKey&) = default;

  const TnBigInt& modulus() const { return modulus_; }
  const TnBigInt& exponent() const { return exponent_; }
  void setKey(const TnBigInt& exponent, const TnBigInt& modulus);

  // Reads a key in the setting form. False, with the key unchanged and `problem` saying why, for
  // a text of another form or a key that cannot encrypt (see problem()). The text is a public
  // key: a problem names what is wrong with it, never its digits.
  [[nodiscard]] bool readSetting(const TnString& text, TnString& problem);
  // Why the key cannot encrypt so that the blocks decrypt again; null when it can. It needs an
  // odd modulus above every block (above 2^128) and an exponent above 1.
  const char* problem() const;

  // m^e mod n.
  [[nodiscard]] TnBigInt encryptBlock(const TnBigInt& m) const;
  // Replaces `cipherText` by the cipher text of `text`. False, with `cipherText` empty, when
  // problem() names a fault of the key.
  [[nodiscard]] bool encryptText(const TnString& text, TnString& cipherText) const;
  // The hexadecimal digits of one cipher block: eight per word of the modulus, at least 64.
  int32_t blockDigits() const;

 protected:
  TnBigInt modulus_;
  TnBigInt exponent_;
};

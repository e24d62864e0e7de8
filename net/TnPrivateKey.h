// The private half of the password cipher's key pair: the primes p <= q of the modulus besides
// the public modulus and exponent. A key pair is generated from two seed texts (each read as a
// base-256 number, the start of a prime search), and a cipher text decrypts block by block
// through the Chinese remainder theorem, the private exponent derived afresh each time.
//
// Decryption cuts the cipher text into blocks of blockDigits() characters (the last may be
// shorter), decrypts each, concatenates their hexadecimal texts, reads that two characters at a
// time as bytes (any character that is no hexadecimal digit counts as 0) and keeps every byte
// that is not 0, so the fill bytes drop out, and so would zero bytes of the text. The
// hexadecimal text and the plain text are secure strings.
#pragma once

#include "core/TnString.h"
#include "net/TnBigInt.h"
#include "net/TnPublicKey.h"

class TnPrivateKey : public TnPublicKey {
 public:
  // The first public exponent tried; the search goes up in steps of 2 until it is coprime to
  // p - 1 and q - 1.
  static constexpr uint32_t kFirstExponent = 50001;

  TnPrivateKey() = default;

  const TnBigInt& p() const { return p_; }
  const TnBigInt& q() const { return q_; }

  // p and q are the first probable primes at or after the seeds' values, exchanged so that
  // p <= q; n = p * q. False, with the key unchanged, when both searches end at the same prime:
  // such a key could not decrypt.
  [[nodiscard]] bool generate(const TnString& seed1, const TnString& seed2);

  // c^d mod n; 0 when the key cannot decrypt (no two different primes, or an exponent without
  // an inverse).
  [[nodiscard]] TnBigInt decryptBlock(const TnBigInt& c) const;
  // Replaces `plainText` by the plain text of `cipherText` and makes it secure. False, with it
  // empty, when the key cannot decrypt.
  [[nodiscard]] bool decryptText(const TnString& cipherText, TnString& plainText) const;

 private:
  // What every block's decryption needs: d mod (p - 1), d mod (q - 1) and p^-1 mod q.
  struct Crt {
    TnBigInt dp;
    TnBigInt dq;
    TnBigInt h;
  };

  [[nodiscard]] bool prepare(Crt& crt) const;
  [[nodiscard]] TnBigInt decryptWith(const TnBigInt& c, const Crt& crt) const;

  TnBigInt p_;
  TnBigInt q_;
};

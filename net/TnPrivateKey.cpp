/*
 * Generates the key from two prime searches and decrypts by the Chinese remainder theorem. prepare
 * derives the per-key values once per call, and decryptWith uses them for every block.
 */
#include "net/TnPrivateKey.h"

#include <algorithm>
#include <utility>

#include "net/TnModular.h"
#include "net/TnPrimes.h"

namespace {

uint32_t digitOrZero(char c) {
  uint32_t value = 0;
  return readHexDigit(c, value) ? value : 0;
}

// Two hexadecimal characters as one byte; a character that is no digit counts as 0.
char hexPair(char high, char low) {
  return static_cast<char>((digitOrZero(high) << 4) | digitOrZero(low));
}

}  // namespace

bool TnPrivateKey::generate(const TnString& seed1, const TnString& seed2) {
  TnBigInt p;
  TnBigInt q;
  {
    // The table lives only in this block, so its destructor zeroes the entries before the key is
    // built.
    const TnPrimeTable table;
    TnBigInt start;
    p = findPrime(table, start.fromBytes(seed1));
    q = findPrime(table, start.fromBytes(seed2));
  }
  if (p > q) std::swap(p, q);
  if (p == q) return false;
  const TnBigInt one(1);
  const TnBigInt two(2);
  const TnBigInt pMinus1 = p - one;
  const TnBigInt qMinus1 = q - one;
  TnBigInt e(kFirstExponent);
  while (gcd(pMinus1, e) != one || gcd(qMinus1, e) != one) e += two;
  setKey(e, p * q);
  p_ = std::move(p);
  q_ = std::move(q);
  return true;
}

bool TnPrivateKey::prepare(Crt& crt) const {
  const TnBigInt one(1);
  if (p_ <= one || q_ <= one || p_ == q_) return false;
  const TnBigInt pMinus1 = p_ - one;
  const TnBigInt qMinus1 = q_ - one;
  const TnBigInt phi = pMinus1 * qMinus1;
  if (gcd(exponent_, phi) != one) return false;
  // d = e^-1 mod (p - 1)(q - 1), which the gcd check above makes meaningful.
  const TnBigInt d = modInverse(exponent_, phi);
  crt.h = modInverse(p_, q_);
  crt.dp = d % pMinus1;
  crt.dq = d % qMinus1;
  return true;
}

TnBigInt TnPrivateKey::decryptWith(const TnBigInt& c, const Crt& crt) const {
  const TnBigInt m1 = modPow(c % p_, crt.dp, p_);
  TnBigInt m2 = modPow(c % q_, crt.dq, q_);
  // m2 is lifted by q so that m2 - m1 is not negative.
  if (m2 < m1) m2 += q_;
  // For p = 3, q = 5, h = 2 and the plain value 7: m1 = 1 and m2 = 2, so the result is 1 + 3 * ((2
  // - 1) * 2 mod 5) = 7.
  return m1 + p_ * ((m2 - m1) * crt.h % q_);
}

TnBigInt TnPrivateKey::decryptBlock(const TnBigInt& c) const {
  Crt crt;
  if (!prepare(crt)) return TnBigInt();
  return decryptWith(c, crt);
}

bool TnPrivateKey::decryptText(const TnString& cipherText, TnString& plainText) const {
  // plainText is cleared below, so an aliased cipher text is copied first.
  if (&cipherText == &plainText) {
    const TnString copy(cipherText);
    return decryptText(copy, plainText);
  }
  plainText.setSecure(true);
  plainText.clear();
  Crt crt;
  if (!prepare(crt)) return false;
  TnString hex;
  hex.setSecure(true);
  const int64_t width = blockDigits();
  const char* bytes = cipherText.cStr();
  for (int64_t at = 0; at < cipherText.length(); at += width) {
    TnBigInt c;
    // The last block may be shorter than width; its digits are read as they are.
    c.fromHex(bytes + at, static_cast<int32_t>(std::min(width, cipherText.length() - at)));
    decryptWith(c, crt).appendHex(hex, 0);
  }
  for (int64_t i = 0; i < hex.length(); i += 2) {
    const char byte =
        hexPair(hex.charAt(static_cast<int32_t>(i)), hex.charAt(static_cast<int32_t>(i + 1)));
    if (byte != 0) plainText.appendChar(byte);
  }
  return true;
}

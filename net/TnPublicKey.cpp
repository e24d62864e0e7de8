/*
 * Reads and checks a public key in its setting form and encrypts texts block by block with modPow.
 * Each cipher block is padded to blockDigits characters, so the blocks can be cut apart again.
 */
#include "net/TnPublicKey.h"

#include <algorithm>

#include "net/TnModular.h"

namespace {

// Every block value is below 2^128, so a modulus of more bits leaves each one as it is.
constexpr uint32_t kBlockBits = TnPublicKey::kBlockBytes * 8;
constexpr int32_t kMinBlockDigits = 64;

bool allHexDigits(const char* text, int32_t count) {
  uint32_t digit = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!readHexDigit(text[i], digit)) return false;
  }
  return true;
}

}  // namespace

void TnPublicKey::setKey(const TnBigInt& exponent, const TnBigInt& modulus) {
  exponent_ = exponent;
  modulus_ = modulus;
}

bool TnPublicKey::readSetting(const TnString& text, TnString& problem) {
  const char* bytes = text.cStr();
  // The setting is 8 + 1 + 64 = 73 characters, with the separator at index 8.
  const int32_t modulusAt = kExponentDigits + 1;
  if (text.length() != modulusAt + kModulusDigits || bytes[kExponentDigits] != kSettingSeparator ||
      !allHexDigits(bytes, kExponentDigits) || !allHexDigits(bytes + modulusAt, kModulusDigits)) {
    problem =
        "it is not 8 hexadecimal digits (the exponent), ':' and 64 hexadecimal digits "
        "(the modulus)";
    return false;
  }
  // Parsed into a separate key, so that a failed check leaves this one as it was.
  TnPublicKey read;
  read.exponent_.fromHex(bytes, kExponentDigits);
  read.modulus_.fromHex(bytes + modulusAt, kModulusDigits);
  if (const char* fault = read.problem()) {
    problem = fault;
    return false;
  }
  *this = read;
  return true;
}

const char* TnPublicKey::problem() const {
  if (exponent_ <= TnBigInt(1)) return "the exponent is not above 1";
  if (modulus_.isNegative()) return "the modulus is negative";
  if ((modulus_.lowWord() & 1) == 0) return "the modulus is not odd";
  // A bit length of at most 128 means a value below 2^128. With the odd check above, a modulus
  // that passes is above 2^128.
  if (modulus_.magnitude().bitLength() <= kBlockBits) {
    return "the modulus is not above 2^128, the largest block";
  }
  return nullptr;
}

TnBigInt TnPublicKey::encryptBlock(const TnBigInt& m) const {
  return modPow(m, exponent_, modulus_);
}

bool TnPublicKey::encryptText(const TnString& text, TnString& cipherText) const {
  // cipherText is cleared below, so an aliased text is copied first.
  if (&text == &cipherText) {
    const TnString copy(text);  // secure when the text is
    return encryptText(copy, cipherText);
  }
  cipherText.clear();
  if (problem() != nullptr) return false;
  const int32_t width = blockDigits();
  const char* bytes = text.cStr();
  for (int64_t at = 0; at < text.length(); at += kBlockBytes) {
    const auto count = static_cast<int32_t>(std::min<int64_t>(kBlockBytes, text.length() - at));
    TnBigInt block;
    block.fromBytes(bytes + at, count);
    // The fill bytes of a short last block.
    block.magnitude().shiftLeft(static_cast<uint32_t>(8 * (kBlockBytes - count)));
    encryptBlock(block).appendHex(cipherText, width);
  }
  return true;
}

int32_t TnPublicKey::blockDigits() const {
  const auto words = static_cast<int32_t>(modulus_.magnitude().used());
  // Eight hexadecimal digits per word of the modulus: 8 words give 64 digits, and a modulus of
  // fewer words still gets 64.
  return std::max(kMinBlockDigits, 8 * words);
}

// The readers of the password cipher, chosen by the first byte: hexadecimal and decimal texts
// read into big integers, cipher texts decrypted with a fixed key pair, texts encrypted and
// decrypted again, and the public key's setting text. A hexadecimal text's value writes back to
// a text that reads as the same value; a decrypted text never holds a zero byte; and a text
// comes back from the round trip less its zero bytes, unless one of its blocks is all zero
// (that block decrypts to the one digit "0", which shifts every digit after it).
#include <cstring>

#include "fuzz/FuzzCipherKey.h"
#include "fuzz/FuzzSupport.h"
#include "net/TnBigInt.h"
#include "net/TnPublicKey.h"

namespace {

void readNumbers(const TnString& text) {
  TnBigInt value;
  FUZZ_CHECK(value.fromHex(text) == text.length());
  TnString hex;
  value.toHex(hex);
  FUZZ_CHECK(hex.length() % 8 == 0 || (hex.length() == 1 && value.isZero()));
  TnBigInt again;
  again.fromHex(hex);
  FUZZ_CHECK(again == value);

  FUZZ_CHECK(value.fromDecimal(text) == text.length());
  value.fromBytes(text);
  FUZZ_CHECK(value.magnitude().bitLength() <= 8 * static_cast<uint32_t>(text.length()));
}

bool hasZeroByte(const TnString& text) {
  return std::memchr(text.cStr(), 0, static_cast<size_t>(text.length())) != nullptr;
}

void decrypt(const TnPrivateKey& key, const TnString& cipher) {
  TnString plain;
  FUZZ_CHECK(key.decryptText(cipher, plain));
  FUZZ_CHECK(plain.isSecure());
  FUZZ_CHECK(!hasZeroByte(plain));
}

bool hasZeroBlock(const TnString& text) {
  for (int32_t at = 0; at < text.length(); at += TnPublicKey::kBlockBytes) {
    bool allZero = true;
    for (int32_t i = at; i < at + TnPublicKey::kBlockBytes && i < text.length(); ++i) {
      allZero = allZero && text.charAt(i) == 0;
    }
    if (allZero) return true;
  }
  return false;
}

void roundTrip(const TnPrivateKey& key, const TnString& text) {
  TnString cipher;
  FUZZ_CHECK(key.encryptText(text, cipher));
  const int32_t blocks = (text.length() + TnPublicKey::kBlockBytes - 1) / TnPublicKey::kBlockBytes;
  FUZZ_CHECK(cipher.length() == blocks * key.blockDigits());
  TnString plain;
  FUZZ_CHECK(key.decryptText(cipher, plain));
  if (hasZeroBlock(text)) return;
  TnString withoutZeros;
  for (int32_t i = 0; i < text.length(); ++i) {
    if (text.charAt(i) != 0) withoutZeros.appendChar(text.charAt(i));
  }
  FUZZ_CHECK(plain == withoutZeros);
}

void readSetting(const TnString& text) {
  TnPublicKey key;
  TnString problem;
  if (!key.readSetting(text, problem)) {
    FUZZ_CHECK(problem.length() > 0);
    return;
  }
  TnString cipher;
  FUZZ_CHECK(key.encryptText(TnString("password"), cipher));
  FUZZ_CHECK(cipher.length() == key.blockDigits());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const TnPrivateKey* key = fuzzCipherKey();
  FUZZ_CHECK(key != nullptr);
  const TnString text = fuzzString(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      readNumbers(text);
      break;
    case 1:
      decrypt(*key, text);
      break;
    case 2:
      roundTrip(*key, text);
      break;
    default:
      readSetting(text);
      break;
  }
  return 0;
}

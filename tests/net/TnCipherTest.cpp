#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TnBigIntTesting.h"
#include "net/TnPrivateKey.h"
#include "net/TnPublicKey.h"

namespace {

// The key pair of two seed texts; the first seed gives the larger prime, and 50001 shares the
// factor 3 with p - 1, so the exponent is the next odd number.
class CipherTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    key_ = new TnPrivateKey();
    ASSERT_TRUE(key_->generate(tn("first seed text!"), tn("another seed txt")));
  }
  static void TearDownTestSuite() {
    delete key_;
    key_ = nullptr;
  }

  static std::string encrypted(const TnPublicKey& key, const std::string& text) {
    TnString cipher("previous");
    EXPECT_TRUE(key.encryptText(tn(text), cipher));
    return str(cipher);
  }

  static std::string decrypted(const std::string& cipher) {
    TnString plain("previous");
    EXPECT_TRUE(key_->decryptText(tn(cipher), plain));
    EXPECT_TRUE(plain.isSecure());
    return str(plain);
  }

  static TnPrivateKey* key_;
};

TnPrivateKey* CipherTest::key_ = nullptr;

TEST_F(CipherTest, GeneratesTheKeyPairOfTheSeeds) {
  EXPECT_EQ(hexOf(key_->p()), "616e6f74686572207365656420747879");
  EXPECT_EQ(hexOf(key_->q()), "66697273742073656564207465787455");
  EXPECT_EQ(hexOf(key_->modulus()),
            "26fa224336c78916b0c368a1c49618ed1ebb60dc03ddaac95a72e9e7c2fad42d");
  EXPECT_EQ(key_->exponent(), TnBigInt(50003));
  EXPECT_EQ(key_->blockDigits(), 64);
}

// Exact cipher texts, each block 64 digits, and the plain text they decrypt to.
TEST_F(CipherTest, EncryptsBlocksOf16BytesInto64DigitsEach) {
  const struct {
    std::string text;
    std::string cipher;
    std::string plain;
  } cases[] = {
      {"secret", "01cdcabd4903e811e02dcd03d12962df08049a5ff242556f41b39a4c20619928", "secret"},
      {"0123456789abcdef", "0b0768c5c0cb7f3fa819382abc4baebd50606ba36e8c1049c306fdacdd193e91",
       "0123456789abcdef"},
      // The 17th byte makes a second block with fifteen fill bytes.
      {"0123456789abcdefg",
       "0b0768c5c0cb7f3fa819382abc4baebd50606ba36e8c1049c306fdacdd193e91"
       "1f0d9ce53ee3d1dbc677653d5315bc4d259fc1fda28c0e05c6698ae89dc4494c",
       "0123456789abcdefg"},
      {"a longer password, 3 blocks!!",
       "2319377cd31de122ec3fb76977c5fa1b8eeedf07799e211b4b3b4215eb667d25"
       "0816d7e2516a7aeff333433bed0a0550514bf24dddc85dec3097deb6516f86af",
       "a longer password, 3 blocks!!"},
      // A byte above 0x7f enters its block as its unsigned value.
      {"\xe9", "090ae7a843be983d767c6c1f0082bfa66975734428dcf2779c670826cf461431", "\xe9"},
      // A block of the value 1 encrypts to 1, whose digits are padded to the full block, so the
      // block after it is still cut where it starts. Zero bytes do not come back.
      {std::string(15, '\0') + "\x01" + "secret",
       std::string(63, '0') + "1" +
           "01cdcabd4903e811e02dcd03d12962df08049a5ff242556f41b39a4c20619928",
       "\x01secret"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const std::string cipher = encrypted(*key_, c.text);
    EXPECT_EQ(cipher, c.cipher) << c.text;
    EXPECT_EQ(decrypted(cipher), c.plain) << c.text;
  }
  // One string may be both the input and the output.
  TnString inPlace("secret");
  inPlace.setSecure(true);
  ASSERT_TRUE(key_->encryptText(inPlace, inPlace));
  EXPECT_EQ(str(inPlace), cases[0].cipher);
  ASSERT_TRUE(key_->decryptText(inPlace, inPlace));
  EXPECT_EQ(str(inPlace), "secret");
  // The public half alone encrypts the same.
  TnPublicKey publicKey;
  publicKey.setKey(key_->exponent(), key_->modulus());
  EXPECT_EQ(encrypted(publicKey, "secret"), cases[0].cipher);
}

TEST_F(CipherTest, RandomTextsWithoutZeroBytesComeBack) {
  std::mt19937 random(16);
  for (int i = 0; i < 40; ++i) {
    std::string text(random() % 70 + 1, ' ');
    for (char& c : text) c = static_cast<char>(random() % 255 + 1);
    const std::string cipher = encrypted(*key_, text);
    EXPECT_EQ(cipher.size(), (text.size() + 15) / 16 * 64);
    EXPECT_EQ(decrypted(cipher), text);
  }
  std::mt19937_64 random64(64);
  for (int i = 0; i < 20; ++i) {
    const TnBigInt m = randomBig(random64, 8) % key_->modulus();
    EXPECT_EQ(key_->decryptBlock(key_->encryptBlock(m)), m);
  }
}

TEST(TnPrivateKey, SeedsThatFindTheSamePrimeAreRefused) {
  TnPrivateKey key;
  ASSERT_TRUE(key.generate(tn("alpha seed bytes"), tn("omega seed bytes")));
  const TnBigInt modulus = key.modulus();
  // Both starts lie before the same prime.
  EXPECT_FALSE(key.generate(tn("render-farm-key1"), tn("render-farm-key2")));
  EXPECT_FALSE(key.generate(tn("same"), tn("same")));
  EXPECT_EQ(key.modulus(), modulus);
  EXPECT_EQ(hexOf(key.p()), "616c7068612073656564206279746585");
}

TEST(TnPublicKey, KeysThatCannotCarryABlockEncryptNothing) {
  const TnBigInt oddModulus =
      hexInt("26fa224336c78916b0c368a1c49618ed1ebb60dc03ddaac95a72e9e7c2fad42d");
  const struct {
    TnBigInt exponent;
    TnBigInt modulus;
    const char* problem;
  } cases[] = {
      {TnBigInt(), TnBigInt(), "the exponent is not above 1"},
      {TnBigInt(1), oddModulus, "the exponent is not above 1"},
      {TnBigInt(3), oddModulus + TnBigInt(1), "the modulus is not odd"},
      {TnBigInt(3), TnBigInt() - oddModulus, "the modulus is negative"},
      {TnBigInt(3), hexInt(std::string(32, 'f')),
       "the modulus is not above 2^128, the largest block"},
      {TnBigInt(3), hexInt("1" + std::string(31, '0') + "1"), nullptr},
      {TnBigInt(3), oddModulus, nullptr},
  };
  for (const auto& c : cases) {
    TnPublicKey key;
    key.setKey(c.exponent, c.modulus);
    const char* problem = key.problem();
    EXPECT_STREQ(problem, c.problem);
    TnString cipher("previous");
    EXPECT_EQ(key.encryptText(tn("pw"), cipher), c.problem == nullptr);
    if (c.problem != nullptr) {
      EXPECT_EQ(str(cipher), "");
    }
  }
  TnPrivateKey empty;
  TnString plain("previous");
  EXPECT_FALSE(empty.decryptText(tn(std::string(64, '1')), plain));
  EXPECT_EQ(str(plain), "");
  EXPECT_TRUE(empty.decryptBlock(TnBigInt(5)).isZero());
}

}  // namespace

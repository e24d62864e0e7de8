/*
 * Tests how a public key setting is read, as exponent digits, a colon and modulus digits, and how
 * encryptPassword picks its key. The TN_PASSWORD_KEY variable is tried before tn_password_key in
 * tn.conf, and the cipher text is checked by decrypting it with a private key generated from the
 * same seeds. When no usable key is found, the call must return false, leave the output empty and
 * log one error naming both places a key can be set, never the password itself. Each case runs
 * with tn.conf in a temporary folder and the four variables unset.
 */
#include "net/TnPasswordCipher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "TnBigIntTesting.h"
#include "config/TnClientConfig.h"
#include "net/TnPrivateKey.h"
#include "support/TnSavedEnvironment.h"
#include "support/TnTempFolder.h"

namespace {

// These 64 hexadecimal digits are the modulus part of kSetting; 0000c353 is its exponent.
const char* const kModulus = "26fa224336c78916b0c368a1c49618ed1ebb60dc03ddaac95a72e9e7c2fad42d";
// The public key of the seeds "first seed text!" and "another seed txt".
const std::string kSetting = std::string("0000c353:") + kModulus;

TEST(TnPublicKey, SettingIsEightDigitsAColonAndSixtyFourDigits) {
  const std::string form =
      "it is not 8 hexadecimal digits (the exponent), ':' and 64 hexadecimal digits (the modulus)";
  // This is 16^32 + 1 = 2^128 + 1, the smallest odd number above 2^128, so it is accepted.
  const std::string odd = std::string(31, '0') + "1" + std::string(31, '0') + "1";
  // Upper-case digits are accepted too. Modulus 1 fails the size rule, 16^32 = 2^128 is reported
  // as not odd, and exponents 0 and 1 are refused. Every misshapen text, whether empty, of the
  // wrong length, with a missing or wrong separator, with a leading space or with a non-hex digit,
  // gets the single form message.
  const struct {
    std::string text;
    std::string problem;  // empty when the key is read
  } cases[] = {
      {kSetting, ""},
      {"0000C353:" + std::string(kModulus).substr(0, 62) + "2D", ""},
      {"00000003:" + std::string(63, '0') + "1",
       "the modulus is not above 2^128, the largest block"},
      {"00000003:00000000000000000000000000000001" + std::string(32, '0'),
       "the modulus is not odd"},
      {"00000003:" + odd, ""},
      {"00000001:" + std::string(kModulus), "the exponent is not above 1"},
      {"00000000:" + std::string(kModulus), "the exponent is not above 1"},
      {"", form},
      {"c353:" + std::string(kModulus), form},
      {"0000c353" + std::string(kModulus), form},
      {"0000c353;" + std::string(kModulus), form},
      {"0000c353:" + std::string(kModulus) + "1", form},
      {"0000c353:" + std::string(kModulus).substr(1), form},
      {" 0000c353:" + std::string(kModulus).substr(1), form},
      {"0000c35g:" + std::string(kModulus), form},
      {"0000c353:" + std::string(kModulus).substr(0, 63) + "x", form},
  };
  for (const auto& c : cases) {
    TnPublicKey key;
    // The key is preset to 7 and 9 so that a refused setting can be seen to leave it unchanged.
    key.setKey(TnBigInt(7), TnBigInt(9));
    TnString problem;
    // readSetting must return true exactly when it reports no problem.
    EXPECT_EQ(key.readSetting(tn(c.text), problem), c.problem.empty()) << c.text;
    EXPECT_EQ(str(problem), c.problem) << c.text;
    if (c.problem.empty()) {
      // The exponent is the first 8 digits and the modulus everything after the colon at index 8.
      EXPECT_EQ(hexOf(key.exponent()), hexOf(hexInt(c.text.substr(0, 8))));
      EXPECT_EQ(hexOf(key.modulus()), hexOf(hexInt(c.text.substr(9))));
    } else {
      EXPECT_EQ(key.exponent(), TnBigInt(7));
      EXPECT_EQ(key.modulus(), TnBigInt(9));
    }
  }
}

// Each case with tn.conf in a folder of its own and none of the variables set.
class PasswordCipherTest : public testing::Test {
 protected:
  void SetUp() override {
    // With every variable unset and both folders pointed into the temporary folder, only the
    // tn.conf written by a case can supply a key.
    environment_.unsetAll();
    setenv("TN_CONFIG_FOLDER", folder_.path().c_str(), 1);
    setenv("TN_COMMON_DATA_FOLDER", folder_.at("data").c_str(), 1);
  }

  void writeConf(const std::string& text) const { folder_.write("tn.conf", text); }

  // What encryptPassword logged, and the cipher text it gave.
  static std::string encryptLogged(const std::string& password, std::string& cipher,
                                   bool& encrypted) {
    const TnClientConfig config;
    // out starts as "previous", so a failed call is seen to empty it.
    TnString out("previous");
    testing::internal::CaptureStdout();
    encrypted = encryptPassword(config, tn(password), out);
    const std::string logged = testing::internal::GetCapturedStdout();
    cipher = str(out);
    return logged;
  }

  static std::string decryptedWith(const char* seed1, const char* seed2,
                                   const std::string& cipher) {
    TnPrivateKey key;
    EXPECT_TRUE(key.generate(tn(seed1), tn(seed2)));
    TnString plain;
    EXPECT_TRUE(key.decryptText(tn(cipher), plain));
    return str(plain);
  }

 private:
  TempFolder folder_;
  SavedEnvironment environment_{
      {"TN_DIR", "TN_PASSWORD_KEY", "TN_CONFIG_FOLDER", "TN_COMMON_DATA_FOLDER"}};
};

TEST_F(PasswordCipherTest, EncryptsUnderTheKeyOfTheSettingsTheVariableFirst) {
  writeConf("tn_password_key = " + kSetting + "\n");
  std::string cipher;
  bool encrypted = false;
  EXPECT_EQ(encryptLogged("pass word!", cipher, encrypted), "");
  EXPECT_TRUE(encrypted);
  // The cipher text has as many characters as the modulus has hexadecimal digits.
  EXPECT_EQ(cipher.size(), 64u);
  EXPECT_EQ(decryptedWith("first seed text!", "another seed txt", cipher), "pass word!");

  // A second key from other seeds, with the same exponent, is put in the variable while tn.conf
  // still holds the first; decrypting with the second key shows the variable wins.
  TnPrivateKey other;
  ASSERT_TRUE(other.generate(tn("alpha seed bytes"), tn("omega seed bytes")));
  TnString otherModulus;
  other.modulus().toHex(otherModulus);
  setenv("TN_PASSWORD_KEY", ("0000c353:" + str(otherModulus)).c_str(), 1);
  EXPECT_EQ(encryptLogged("pass word!", cipher, encrypted), "");
  EXPECT_TRUE(encrypted);
  EXPECT_EQ(decryptedWith("alpha seed bytes", "omega seed bytes", cipher), "pass word!");
}

TEST_F(PasswordCipherTest, WithoutAUsableKeyNothingIsEncrypted) {
  // Every error ends by naming both places a key can be set.
  const std::string where = " (tn_password_key in tn.conf, or TN_PASSWORD_KEY)\n";
  // The cases are: no key at all; an exponent alone in tn.conf; a variable that is far too short;
  // and a full-length modulus whose last digit is 0, so it is even.
  const struct {
    const char* conf;
    const char* variable;
    std::string logged;
  } cases[] = {
      {"", nullptr, "ERROR: cannot encrypt the password: no public key is set" + where},
      {"tn_password_key = 0000c353\n", nullptr,
       "ERROR: cannot encrypt the password: the public key is not usable: it is not 8 "
       "hexadecimal digits (the exponent), ':' and 64 hexadecimal digits (the modulus)" +
           where},
      {"", "00000003:2",
       "ERROR: cannot encrypt the password: the public key is not usable: it "
       "is not 8 hexadecimal digits (the exponent), ':' and 64 hexadecimal "
       "digits (the modulus)" +
           where},
      {"tn_password_key = 00000003:ffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
       "fffff0\n",
       nullptr,
       "ERROR: cannot encrypt the password: the public key is not usable: the modulus is not "
       "odd" +
           where},
  };
  for (const auto& c : cases) {
    writeConf(c.conf);
    if (c.variable != nullptr) setenv("TN_PASSWORD_KEY", c.variable, 1);
    std::string cipher;
    // encrypted starts true, so the call itself must set it to false.
    bool encrypted = true;
    const std::string logged = encryptLogged("hunter2", cipher, encrypted);
    EXPECT_FALSE(encrypted) << c.conf;
    EXPECT_EQ(cipher, "");
    EXPECT_EQ(logged, c.logged);
    // The password must not appear anywhere in the log.
    EXPECT_EQ(logged.find("hunter2"), std::string::npos);
    // The variable is removed so that the next case starts without it.
    unsetenv("TN_PASSWORD_KEY");
  }
}

}  // namespace

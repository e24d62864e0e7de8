// Encrypts a password for the supervisor under the public key of the client settings
// (TnClientConfig::passwordKey: the exponent as 8 hexadecimal digits, ':' and the modulus as 64
// hexadecimal digits). No key is built into the library; without a usable one nothing is
// encrypted, and the caller sends nothing. Nothing of the password is ever logged.
#pragma once

#include "core/TnString.h"

class TnClientConfig;

// Replaces `cipherText` by the cipher text of the password (TnPublicKey::encryptText). False,
// with `cipherText` empty and an "ERROR: " line in the log naming the setting and what is
// wrong with it, when no key is set or the key is not usable.
[[nodiscard]] bool encryptPassword(const TnClientConfig& config, const TnString& password,
                                   TnString& cipherText);

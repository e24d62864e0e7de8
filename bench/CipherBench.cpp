// The password cipher's arithmetic at its key size: a modular power with a 256-bit modulus, once
// with the public exponent (encrypting a block) and once with a full 256-bit exponent (the work
// of a private exponent), against GMP's mpz_powm on the same numbers.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <string>

#include "net/TnModular.h"

namespace {

const char* const kModulus = "26fa224336c78916b0c368a1c49618ed1ebb60dc03ddaac95a72e9e7c2fad42d";
const char* const kPrivateExponent =
    "26b37e2df9005ab0ea07adc125e8493af1691371454bcdcf41c820d759ffb5fb";
const char* const kPublicExponent = "c353";
// A 16-byte block, as the cipher encrypts it.
const char* const kBase = "73656372657420706173737764000000";

TnBigInt fromHex(const char* text) {
  TnBigInt value;
  value.fromHex(TnString(text));
  return value;
}

void powerOurs(benchmark::State& state, const char* exponentText) {
  const TnBigInt base = fromHex(kBase);
  const TnBigInt exponent = fromHex(exponentText);
  const TnBigInt modulus = fromHex(kModulus);
  for (auto _ : state) benchmark::DoNotOptimize(modPow(base, exponent, modulus));
}

void powerGmp(benchmark::State& state, const char* exponentText) {
  mpz_t base, exponent, modulus, result;
  mpz_init_set_str(base, kBase, 16);
  mpz_init_set_str(exponent, exponentText, 16);
  mpz_init_set_str(modulus, kModulus, 16);
  mpz_init(result);
  for (auto _ : state) {
    mpz_powm(result, base, exponent, modulus);
    benchmark::DoNotOptimize(result);
  }
  mpz_clears(base, exponent, modulus, result, nullptr);
}

void registerPair(const std::string& label, const char* exponent) {
  benchmark::RegisterBenchmark((label + "/tn").c_str(), powerOurs, exponent)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((label + "/gmp").c_str(), powerGmp, exponent)
      ->Unit(benchmark::kMicrosecond);
}

const bool registered = [] {
  registerPair("modPow 256 bits: public exponent", kPublicExponent);
  registerPair("modPow 256 bits: 256-bit exponent", kPrivateExponent);
  return true;
}();

}  // namespace

// The host SDKs a plug-in can be built against, one per host version, and the version word a
// plug-in reports to its host: the SDK's release number (1000 times the host's major version) in
// the upper 16 bits, its interface number in bits 8 to 15, and 0 below. A build chooses its SDK
// with TN_HOST_VERSION (6, 7, 8, 9, 2008 or 2009) when it is compiled.
#pragma once

#include <cstdint>

struct ScriptSdkRelease {
  int hostVersion;
  uint32_t releaseNumber;
  uint32_t interfaceNumber;

  constexpr uint32_t versionWord() const { return releaseNumber << 16 | interfaceNumber << 8; }
};

inline constexpr ScriptSdkRelease kScriptSdkReleases[] = {
    {6, 6000, 13}, {7, 7000, 13},     {8, 8000, 17},
    {9, 9000, 21}, {2008, 10000, 23}, {2009, 11000, 25},
};

// The SDK whose version word this is, or none.
constexpr const ScriptSdkRelease* sdkReleaseOfWord(uint32_t word) {
  for (const ScriptSdkRelease& release : kScriptSdkReleases) {
    if (release.versionWord() == word) return &release;
  }
  return nullptr;
}

#ifdef TN_HOST_VERSION
constexpr ScriptSdkRelease sdkReleaseOfHost(int hostVersion) {
  for (const ScriptSdkRelease& release : kScriptSdkReleases) {
    if (release.hostVersion == hostVersion) return release;
  }
  return {0, 0, 0};
}

// The SDK this build is compiled against.
inline constexpr ScriptSdkRelease kScriptSdk = sdkReleaseOfHost(TN_HOST_VERSION);
static_assert(kScriptSdk.hostVersion != 0, "TN_HOST_VERSION names no host this plug-in supports");
#endif

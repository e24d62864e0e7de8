// The plug-in's face toward its host: the five entry points the host looks up when it loads the
// plug-in, and the only names the plug-in's shared object exports. Every build is the same but
// for the host SDK it is compiled against, whose version word `LibVersion` reports.
#pragma once

#include <cstdint>

#include "platform/scripthost/ScriptPlugin.h"

#define TN_PLUGIN_EXPORT __attribute__((visibility("default")))

// Reads what the plug-in needs of the host's job type when the host starts it.
TN_PLUGIN_EXPORT void LibInit();

extern "C" {
// "PROJECT_NAME Library".
TN_PLUGIN_EXPORT const char* LibDescription();
// The version word of the host SDK the build is compiled against.
TN_PLUGIN_EXPORT uint32_t LibVersion();
// 1, although the plug-in has no class descriptor to give.
TN_PLUGIN_EXPORT int LibNumberClasses();
// None, for every index.
TN_PLUGIN_EXPORT ClassDesc* LibClassDesc(int index);
}

#include "maxscript/TnPluginExports.h"

#include <type_traits>

#include "api/TnJobType.h"
#include "platform/scripthost/ScriptSdkVersion.h"

static_assert(std::is_same_v<decltype(&LibInit), LibInitFunction>);
static_assert(std::is_same_v<decltype(&LibDescription), LibDescriptionFunction>);
static_assert(std::is_same_v<decltype(&LibVersion), LibVersionFunction>);
static_assert(std::is_same_v<decltype(&LibNumberClasses), LibNumberClassesFunction>);
static_assert(std::is_same_v<decltype(&LibClassDesc), LibClassDescFunction>);

namespace {

// Looks up the menu key "3dsmax_menu" of the host's job type "3dsmax", made absolute against the
// type's folder, and drops the answer: the look-up reads the type's job.conf along the job-type
// search path once, at start-up. A missing type or key changes nothing.
void readHostJobTypeMenu() {
  static_cast<void>(jobConfig(TnString("3dsmax"), TnString("3dsmax_menu"), true));
}

}  // namespace

void LibInit() { readHostJobTypeMenu(); }

const char* LibDescription() { return "PROJECT_NAME Library"; }

uint32_t LibVersion() { return kScriptSdk.versionWord(); }

int LibNumberClasses() { return 1; }

ClassDesc* LibClassDesc(int) { return nullptr; }

// The 25 global functions the plug-in gives the script language. They are registered with the
// host when the plug-in loads, in the order of this table, which is the order in which the host
// learns of them, and leave the host's registry in the reverse order when it unloads. A function
// whose body is still to come reports that it is not built yet and returns `undefined`.
#include "maxscript/TnJobControlPrimitives.h"
#include "maxscript/TnJobInfoPrimitive.h"
#include "maxscript/TnJobSidePrimitives.h"
#include "maxscript/TnLocalPrimitives.h"
#include "maxscript/TnSubmitPrimitives.h"
#include "platform/scripthost/ScriptError.h"
#include "platform/scripthost/ScriptFunction.h"

namespace {

Value* notBuiltYet(Value**, int) {
  const RuntimeError report("not built yet");
  return &undefined;
}

Primitive primitives[] = {
    {"tnjobinfo", tnJobInfo},         // job information query
    {"tnsubmit", tnSubmit},           // job submission
    {"tngenframes", tnGenFrames},     // frame-range expansion
    {"tngenchunks", tnGenChunks},     // frame-range chunking
    {"tnjobconfig", tnJobConfig},     // job-type configuration value
    {"tnversion", tnVersion},         // library version text
    {"tnmodify", tnModify},           // modify jobs
    {"tnremove", tnRemove},           // job command
    {"tnretire", tnRetire},           // job command
    {"tnkill", tnKill},               // job command
    {"tninterrupt", tnInterrupt},     // job command
    {"tnpreempt", tnPreempt},         // job command
    {"tnblock", tnBlock},             // job command
    {"tnunblock", tnUnblock},         // job command
    {"tnsuspend", tnSuspend},         // job command
    {"tnresume", tnResume},           // job command
    {"tnrequeue", tnRequeue},         // job command
    {"tnretry", tnRetry},             // job command
    {"tnjobobj", notBuiltYet},        // job of the current assignment
    {"tnreportwork", notBuiltYet},    // report a work item
    {"tnrequestwork", notBuiltYet},   // request the next work item
    {"_tn_initassign", notBuiltYet},  // load the assignment from the local worker
    {"_tn_setjob", notBuiltYet},      // development-mode assignment
    {"tnreportjob", notBuiltYet},     // report the job's status
    {"tnAbortMax", tnAbortMax},       // end the host process
};

}  // namespace

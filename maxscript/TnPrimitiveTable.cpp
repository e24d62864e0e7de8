// The 25 global functions the plug-in gives the script language. They are registered with the
// host when the plug-in loads, in the order of this table, which is the order in which the host
// learns of them, and leave the host's registry in the reverse order when it unloads. A function
// whose body is still to come reports that it is not built yet and returns `undefined`.
#include "maxscript/TnJobSidePrimitives.h"
#include "maxscript/TnLocalPrimitives.h"
#include "platform/scripthost/ScriptError.h"
#include "platform/scripthost/ScriptFunction.h"

namespace {

Value* notBuiltYet(Value**, int) {
  const RuntimeError report("not built yet");
  return &undefined;
}

Primitive primitives[] = {
    {"tnjobinfo", notBuiltYet},       // job information query
    {"tnsubmit", notBuiltYet},        // job submission
    {"tngenframes", tnGenFrames},     // frame-range expansion
    {"tngenchunks", tnGenChunks},     // frame-range chunking
    {"tnjobconfig", notBuiltYet},     // job-type configuration value
    {"tnversion", tnVersion},         // library version text
    {"tnmodify", notBuiltYet},        // modify jobs
    {"tnremove", notBuiltYet},        // job command
    {"tnretire", notBuiltYet},        // job command
    {"tnkill", notBuiltYet},          // job command
    {"tninterrupt", notBuiltYet},     // job command
    {"tnpreempt", notBuiltYet},       // job command
    {"tnblock", notBuiltYet},         // job command
    {"tnunblock", notBuiltYet},       // job command
    {"tnsuspend", notBuiltYet},       // job command
    {"tnresume", notBuiltYet},        // job command
    {"tnrequeue", notBuiltYet},       // job command
    {"tnretry", notBuiltYet},         // job command
    {"tnjobobj", tnJobObj},           // job of the current assignment
    {"tnreportwork", tnReportWork},   // report a work item
    {"tnrequestwork", tnFetchWork},   // request the next work item
    {"_tn_initassign", tnGetAssign},  // load the assignment from the local worker
    {"_tn_setjob", tnSetJob},         // development-mode assignment
    {"tnreportjob", tnReportJob},     // report the job's status
    {"tnAbortMax", tnAbortMax},       // end the host process
};

}  // namespace

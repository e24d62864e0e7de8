// The 25 global functions the plug-in gives the script language. They are registered with the
// host when the plug-in loads, in the order of this table, which is the order in which the host
// learns of them, and leave the host's registry in the reverse order when it unloads.
#include "maxscript/TnJobControlPrimitives.h"
#include "maxscript/TnJobInfoPrimitive.h"
#include "maxscript/TnJobSidePrimitives.h"
#include "maxscript/TnLocalPrimitives.h"
#include "maxscript/TnSubmitPrimitives.h"
#include "platform/scripthost/ScriptFunction.h"

namespace {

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
    {"tnjobobj", tnJobObj},           // job of the current assignment
    {"tnreportwork", tnReportWork},   // report a work item
    {"tnrequestwork", tnFetchWork},   // request the next work item
    {"_tn_initassign", tnGetAssign},  // load the assignment from the local worker
    {"_tn_setjob", tnSetJob},         // development-mode assignment
    {"tnreportjob", tnReportJob},     // report the job's status
    {"tnAbortMax", tnAbortMax},       // end the host process
};

}  // namespace

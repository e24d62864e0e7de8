// Job, work and callback commands: a command record whose action is the command code and whose
// lists select the jobs, work items or callbacks it applies to, sent to the supervisor, which
// answers with the ids it acted on. With the table of command names, the modify and bump
// requests, the set-password request and the named administration actions.
//
// A command's failed exchange is reported by false alone; reply lines go to standard output as
// the reply checks print them (api/TnResultChecks.h). None of these functions writes the
// last-error record: the supervisor's own error for a command arrives in the result's error.
#pragma once

#include <cstdint>

#include "core/TnString.h"
#include "model/farm/TnResult.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnCommand.h"
#include "model/job/TnCommandCodes.h"
#include "model/job/TnJobId.h"
#include "model/job/TnWorkId.h"

inline constexpr int32_t TN_REQUEST_SET_PASSWORD = 1011;

// The code of a command name (TN_COMMAND_KILL_JOB, TN_ADMIN_ORDER_ACTION_SET, TN_REVERSE, ...),
// compared exactly; 0 for a name not in the table.
[[nodiscard]] int32_t commandCode(const TnString& name);

// Whether the sender takes the code: job commands 201, 207 to 211, 215 to 217, 219 to 221, 223
// to 227 and 231, the bumps 290 and 291, work commands 604 to 615 and the callback command 802.
[[nodiscard]] bool isSendableCommand(int32_t code);

// Sends the command with its own action as the request code; the bumps 290 and 291 go as 223
// with a bump command to the top or the bottom. `result` takes over the reply's result (or, from
// an older peer, the job and work ids it answers). An action the sender does not take writes
// "ERROR: unknown command: " and the code to the log and sends nothing.
[[nodiscard]] bool sendCommand(TnCommand& command, TnResult& result);
// The same, kept under the names callers know.
[[nodiscard]] bool sendCommandRecord(TnCommand& command, TnResult& result);
[[nodiscard]] bool sendJobCommandRecord(TnCommand& command, TnResult& result);

// Set the command's action to the code (the caller's command changes), send it, and move the
// job, work or callback ids of the result to the end of `out`.
[[nodiscard]] bool sendJobCommand(int32_t code, TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool sendWorkCommand(int32_t code, TnCommand& command, TnWorkIdList& out);
[[nodiscard]] bool sendCallbackCommand(int32_t code, TnCommand& command, TnCallbackIdList& out);
[[nodiscard]] bool jobCommand(int32_t code, TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool workCommand(int32_t code, TnCommand& command, TnWorkIdList& out);

// Job commands by name.
[[nodiscard]] bool remove(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool kill(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool interrupt(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool preempt(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool block(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool unblock(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool suspend(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool resume(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool requeue(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool retry(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool migrate(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool shove(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool retire(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool reset(TnCommand& command, TnJobIdList& out);
// Work commands by name.
[[nodiscard]] bool retryWork(TnCommand& command, TnWorkIdList& out);
[[nodiscard]] bool killWork(TnCommand& command, TnWorkIdList& out);
[[nodiscard]] bool blockWork(TnCommand& command, TnWorkIdList& out);
[[nodiscard]] bool unblockWork(TnCommand& command, TnWorkIdList& out);
[[nodiscard]] bool requeueWork(TnCommand& command, TnWorkIdList& out);
[[nodiscard]] bool completeWork(TnCommand& command, TnWorkIdList& out);
[[nodiscard]] bool retireWork(TnCommand& command, TnWorkIdList& out);
// The callback command.
[[nodiscard]] bool callbackCommand(TnCommand& command, TnCallbackIdList& out);

// Modifies the jobs (211) as the modify command says; the ids of the jobs changed go to `out`.
[[nodiscard]] bool modify(TnModifyCommand& command, TnJobIdList& out);
// Moves the jobs to the top or the bottom of the queue (223 with a bump command of the command's
// fields); the ids of the jobs moved go to `out`.
[[nodiscard]] bool bumpTop(TnCommand& command, TnJobIdList& out);
[[nodiscard]] bool bumpBottom(TnCommand& command, TnJobIdList& out);

// Sets the password of the user in the domain (1011), empty ones meaning the current user and
// domain. The password travels only encrypted with the public key of the client settings
// (net/TnPasswordCipher.h): without a usable key nothing is sent and the log says why. False when
// nothing was sent or the supervisor refused the order or answered with an error.
[[nodiscard]] bool setPassword(const TnString& user, const TnString& domain,
                               const TnString& password);

// The named administration actions (api/TnAdminRequests.h).
[[nodiscard]] bool refreshWorkers();
[[nodiscard]] bool configWorkers();
[[nodiscard]] bool resyncSupervisor();
[[nodiscard]] bool resetSupervisor();
[[nodiscard]] bool backupSupervisor();

// Entries that do nothing; true.
bool noOperation1();
bool noOperation2();

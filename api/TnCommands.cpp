/*
 * Sends job, work and callback commands to the supervisor and collects the ids it acted on. Every
 * command path ends in sendCommandAs, which routes a code to the supervisor and lets
 * takeCommandResult fill a result. The named helpers first set the action on the caller's command.
 * Bumps are rewrapped as a bump command under the bump-job code, and the modify and bump requests
 * keep only job ids. The file also maps command names to codes through a fixed table and forwards
 * password setting and the named administration actions.
 */
#include "api/TnCommands.h"

#include <mutex>

#include "api/TnAdminRequests.h"
#include "api/TnLocalIdentity.h"
#include "api/TnReplyChecks.h"
#include "api/TnRequestRoute.h"
#include "api/TnResultChecks.h"
#include "core/TnLogger.h"
#include "model/farm/TnBumpCommand.h"
#include "model/farm/TnOrder.h"
#include "net/TnPasswordCipher.h"

namespace {

using Timeout = TnRequestCall::Timeout;

// One table entry: the exact text and the code it maps to.
struct CommandName {
  const char* name;
  int32_t code;
};

// Compared in this order: the first equal name gives the code.
constexpr CommandName kCommandNames[] = {
    {"TN_COMMAND_REMOVE_JOB", TN_COMMAND_REMOVE_JOB},
    {"TN_COMMAND_KILL_JOB", TN_COMMAND_KILL_JOB},
    {"TN_COMMAND_PREEMPT_JOB", TN_COMMAND_PREEMPT_JOB},
    {"TN_COMMAND_BLOCK_JOB", TN_COMMAND_BLOCK_JOB},
    {"TN_COMMAND_MODIFY_JOB", TN_COMMAND_MODIFY_JOB},
    {"TN_COMMAND_UNBLOCK_JOB", TN_COMMAND_UNBLOCK_JOB},
    {"TN_COMMAND_SUSPEND_JOB", TN_COMMAND_SUSPEND_JOB},
    {"TN_COMMAND_RESUME_JOB", TN_COMMAND_RESUME_JOB},
    {"TN_COMMAND_REQUEUE_JOB", TN_COMMAND_REQUEUE_JOB},
    {"TN_COMMAND_RETRY_JOB", TN_COMMAND_RETRY_JOB},
    {"TN_COMMAND_RESUBMIT_JOB", TN_COMMAND_RESUBMIT_JOB},
    {"TN_COMMAND_BUMP_JOB", TN_COMMAND_BUMP_JOB},
    {"TN_COMMAND_MIGRATE_JOB", TN_COMMAND_MIGRATE_JOB},
    {"TN_COMMAND_SHOVE_JOB", TN_COMMAND_SHOVE_JOB},
    {"TN_COMMAND_FAIL_JOB", TN_COMMAND_FAIL_JOB},
    {"TN_COMMAND_RETIRE_JOB", TN_COMMAND_RETIRE_JOB},
    {"TN_COMMAND_RESET_JOB", TN_COMMAND_RESET_JOB},
    {"TN_COMMAND_RETRY_WORK", TN_COMMAND_RETRY_WORK},
    {"TN_COMMAND_KILL_WORK", TN_COMMAND_KILL_WORK},
    {"TN_COMMAND_INTERRUPT_WORK", TN_COMMAND_INTERRUPT_WORK},
    {"TN_COMMAND_PREEMPT_WORK", TN_COMMAND_PREEMPT_WORK},
    {"TN_COMMAND_BLOCK_WORK", TN_COMMAND_BLOCK_WORK},
    {"TN_COMMAND_MODIFY_WORK", TN_COMMAND_MODIFY_WORK},
    {"TN_COMMAND_UNBLOCK_WORK", TN_COMMAND_UNBLOCK_WORK},
    {"TN_COMMAND_SUSPEND_WORK", TN_COMMAND_SUSPEND_WORK},
    {"TN_COMMAND_RESUME_WORK", TN_COMMAND_RESUME_WORK},
    {"TN_COMMAND_REQUEUE_WORK", TN_COMMAND_REQUEUE_WORK},
    {"TN_COMMAND_COMPLETE_WORK", TN_COMMAND_COMPLETE_WORK},
    {"TN_COMMAND_RETIRE_WORK", TN_COMMAND_RETIRE_WORK},
    {"TN_ADMIN_ORDER_ACTION_SET", TN_ADMIN_ORDER_ACTION_SET},
    {"TN_ADMIN_ORDER_ACTION_UNSET", TN_ADMIN_ORDER_ACTION_UNSET},
    {"TN_ADMIN_ORDER_ACTION_MANAGE_USER", TN_ADMIN_ORDER_ACTION_MANAGE_USER},
    {"TN_ADMIN_ORDER_ACTION_MANAGE_GROUP", TN_ADMIN_ORDER_ACTION_MANAGE_GROUP},
    {"TN_ADMIN_ORDER_ACTION_RESYNC", TN_ADMIN_ORDER_ACTION_RESYNC},
    {"TN_ADMIN_ORDER_ACTION_BACKUP", TN_ADMIN_ORDER_ACTION_BACKUP},
    {"TN_ADMIN_ORDER_ACTION_RESET", TN_ADMIN_ORDER_ACTION_RESET},
    {"TN_ADMIN_ORDER_ACTION_REFRESH_WORKERS", TN_ADMIN_ORDER_ACTION_REFRESH_WORKERS},
    {"TN_ADMIN_ORDER_ACTION_UPDATE_WORKERS", TN_ADMIN_ORDER_ACTION_UPDATE_WORKERS},
    {"TN_REVERSE", 1},
};

// Inclusive at both ends: inRange(211, 207, 211) is true and inRange(212, 207, 211) is false.
bool inRange(int32_t code, int32_t low, int32_t high) { return code >= low && code <= high; }

// The guard holds the logger for the whole line, so output from another thread cannot split it.
void logUnknownCommand(int32_t code) {
  TnLogger& log = logger();
  std::lock_guard<TnLogger> line(log);
  log.writePrefix() << "ERROR: unknown command: " << code << "\n";
}

// The command under its own action, or the bump command that carries a bump to the top or the
// bottom as TN_COMMAND_BUMP_JOB.
bool sendCommandAs(int32_t code, TnCommand& payload, TnResult& result, bool workIds) {
  // Built per call because the code varies; unlike the administration routes, it carries no
  // failure line.
  const TnRoute route{code, TnPeer::kSupervisor, Timeout::kConfigured};
  // `workIds` is passed on to takeCommandResult: true from sendCommand, false from the modify and
  // bump paths, which read only job ids.
  return askRouted(route, &payload,
                   [&](TnMessage& reply) { return takeCommandResult(reply, result, workIds); });
}

// Copies the command's base fields into a fresh bump command through its base part, then sets the
// direction; the caller's command is left unchanged.
TnBumpCommand bumpOf(const TnCommand& command, int32_t direction) {
  TnBumpCommand bump;
  static_cast<TnCommand&>(bump) = command;
  bump.setDirection(direction);
  return bump;
}

// The ids of the jobs that a modify or bump request changed.
bool sendForJobIds(int32_t code, TnCommand& payload, TnJobIdList& out) {
  // The result is local; its job ids are moved to `out` whether or not the send succeeded.
  TnResult result;
  const bool sent = sendCommandAs(code, payload, result, false);
  takeEveryElement(result.jobIdList(), out);
  return sent;
}

bool bump(TnCommand& command, int32_t direction, TnJobIdList& out) {
  TnBumpCommand moved = bumpOf(command, direction);
  return sendForJobIds(TN_COMMAND_BUMP_JOB, moved, out);
}

// The command under the code, its result's ids of one kind moved to the end of `out`.
template <class L>
bool sendAndTake(int32_t code, TnCommand& command, L& (TnResult::*ids)(), L& out) {
  // The action is set before sendCommand checks it, so a code the sender does not take is logged
  // and not sent, yet the command keeps the new action.
  command.setAction(code);
  TnResult result;
  const bool sent = sendCommand(command, result);
  // `ids` picks which of the result's lists is drained, so one template serves job, work and
  // callback ids.
  takeEveryElement((result.*ids)(), out);
  return sent;
}

}  // namespace

// A linear scan with exact comparison, so "tn_command_kill_job" gives 0. TN_REVERSE and
// TN_ADMIN_ORDER_ACTION_SET both give 1.
int32_t commandCode(const TnString& name) {
  for (const CommandName& entry : kCommandNames) {
    if (name == TnString(entry.name)) return entry.code;
  }
  return 0;
}

// Literal ranges and named codes together; 212 falls between 207 to 211 and 215 to 217, so it is
// refused.
bool isSendableCommand(int32_t code) {
  return code == TN_COMMAND_REMOVE_JOB || inRange(code, 207, 211) || inRange(code, 215, 217) ||
         inRange(code, 219, 221) || inRange(code, 223, 227) || code == TN_COMMAND_RESET_JOB ||
         code == TN_COMMAND_BUMP_JOB_TOP || code == TN_COMMAND_BUMP_JOB_BOTTOM ||
         inRange(code, TN_COMMAND_RETRY_WORK, TN_COMMAND_RETIRE_WORK) ||
         code == TN_COMMAND_CALLBACK;
}

bool sendCommand(TnCommand& command, TnResult& result) {
  const int32_t code = command.action();
  if (!isSendableCommand(code)) {
    logUnknownCommand(code);
    return false;
  }
  // Top and bottom bumps do not go under their own codes. They become a bump command with the
  // direction and are sent as TN_COMMAND_BUMP_JOB, with work ids still taken.
  if (code == TN_COMMAND_BUMP_JOB_TOP || code == TN_COMMAND_BUMP_JOB_BOTTOM) {
    TnBumpCommand moved =
        bumpOf(command, code == TN_COMMAND_BUMP_JOB_TOP ? TN_BUMP_TOP : TN_BUMP_BOTTOM);
    return sendCommandAs(TN_COMMAND_BUMP_JOB, moved, result, true);
  }
  return sendCommandAs(code, command, result, true);
}

// Both record forms are plain aliases of sendCommand.
bool sendCommandRecord(TnCommand& command, TnResult& result) {
  return sendCommand(command, result);
}

bool sendJobCommandRecord(TnCommand& command, TnResult& result) {
  return sendCommand(command, result);
}

bool sendJobCommand(int32_t code, TnCommand& command, TnJobIdList& out) {
  return sendAndTake(code, command, &TnResult::jobIdList, out);
}

bool sendWorkCommand(int32_t code, TnCommand& command, TnWorkIdList& out) {
  return sendAndTake(code, command, &TnResult::workIdList, out);
}

bool sendCallbackCommand(int32_t code, TnCommand& command, TnCallbackIdList& out) {
  return sendAndTake(code, command, &TnResult::callbackIdList, out);
}

bool jobCommand(int32_t code, TnCommand& command, TnJobIdList& out) {
  return sendJobCommand(code, command, out);
}

bool workCommand(int32_t code, TnCommand& command, TnWorkIdList& out) {
  return sendWorkCommand(code, command, out);
}

// Each named job command fixes its code and forwards to sendJobCommand, which overwrites the
// command's action.
bool remove(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_REMOVE_JOB, c, out);
}
bool kill(TnCommand& c, TnJobIdList& out) { return sendJobCommand(TN_COMMAND_KILL_JOB, c, out); }
bool interrupt(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_INTERRUPT_JOB, c, out);
}
bool preempt(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_PREEMPT_JOB, c, out);
}
bool block(TnCommand& c, TnJobIdList& out) { return sendJobCommand(TN_COMMAND_BLOCK_JOB, c, out); }
bool unblock(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_UNBLOCK_JOB, c, out);
}
bool suspend(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_SUSPEND_JOB, c, out);
}
bool resume(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_RESUME_JOB, c, out);
}
bool requeue(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_REQUEUE_JOB, c, out);
}
bool retry(TnCommand& c, TnJobIdList& out) { return sendJobCommand(TN_COMMAND_RETRY_JOB, c, out); }
bool migrate(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_MIGRATE_JOB, c, out);
}
bool shove(TnCommand& c, TnJobIdList& out) { return sendJobCommand(TN_COMMAND_SHOVE_JOB, c, out); }
bool retire(TnCommand& c, TnJobIdList& out) {
  return sendJobCommand(TN_COMMAND_RETIRE_JOB, c, out);
}
bool reset(TnCommand& c, TnJobIdList& out) { return sendJobCommand(TN_COMMAND_RESET_JOB, c, out); }

// The named work commands do the same through sendWorkCommand and drain work ids.
bool retryWork(TnCommand& c, TnWorkIdList& out) {
  return sendWorkCommand(TN_COMMAND_RETRY_WORK, c, out);
}
bool killWork(TnCommand& c, TnWorkIdList& out) {
  return sendWorkCommand(TN_COMMAND_KILL_WORK, c, out);
}
bool blockWork(TnCommand& c, TnWorkIdList& out) {
  return sendWorkCommand(TN_COMMAND_BLOCK_WORK, c, out);
}
bool unblockWork(TnCommand& c, TnWorkIdList& out) {
  return sendWorkCommand(TN_COMMAND_UNBLOCK_WORK, c, out);
}
bool requeueWork(TnCommand& c, TnWorkIdList& out) {
  return sendWorkCommand(TN_COMMAND_REQUEUE_WORK, c, out);
}
bool completeWork(TnCommand& c, TnWorkIdList& out) {
  return sendWorkCommand(TN_COMMAND_COMPLETE_WORK, c, out);
}
bool retireWork(TnCommand& c, TnWorkIdList& out) {
  return sendWorkCommand(TN_COMMAND_RETIRE_WORK, c, out);
}

// Sends TN_COMMAND_CALLBACK and drains callback ids.
bool callbackCommand(TnCommand& c, TnCallbackIdList& out) {
  return sendCallbackCommand(TN_COMMAND_CALLBACK, c, out);
}

// Goes straight to sendCommandAs under the modify-job code, skipping sendCommand's code check and
// leaving the command's own action as it is.
bool modify(TnModifyCommand& command, TnJobIdList& out) {
  return sendForJobIds(TN_COMMAND_MODIFY_JOB, command, out);
}

// Unlike sendCommand's bump path, these keep only job ids.
bool bumpTop(TnCommand& command, TnJobIdList& out) { return bump(command, TN_BUMP_TOP, out); }

bool bumpBottom(TnCommand& command, TnJobIdList& out) { return bump(command, TN_BUMP_BOTTOM, out); }

// The call is built first because its client's configuration supplies the key. The password is
// encrypted before the order is filled, and an encryption failure returns false before anything is
// sent.
bool setPassword(const TnString& user, const TnString& domain, const TnString& password) {
  const TnRoute route{TN_REQUEST_SET_PASSWORD, TnPeer::kSupervisor, Timeout::kConfigured};
  TnAdminOrder order;
  TnRequestCall call(route.code, &order, route.timeout);
  TnString cipherText;
  if (!encryptPassword(call.client().config(), password, cipherText)) return false;
  order.setPassword(cipherText);
  // An empty user or domain falls back on the local identity.
  order.setUserName(user.length() > 0 ? user : userName());
  order.setUserDomain(domain.length() > 0 ? domain : domainName());
  // A failed exchange and a failed acknowledgement both give false; the target is default-built.
  if (!exchangeRouted(call, route, TnTarget{})) return false;
  return acknowledgedUnlessFailed(call.reply());
}

// Each passes a fixed action name to adminAction and returns its answer.
bool refreshWorkers() { return adminAction(TnString("refresh_workers")); }
bool configWorkers() { return adminAction(TnString("config_workers")); }
bool resyncSupervisor() { return adminAction(TnString("resync_supervisor")); }
bool resetSupervisor() { return adminAction(TnString("reset_supervisor")); }
bool backupSupervisor() { return adminAction(TnString("backup_supervisor")); }

bool noOperation1() { return true; }
bool noOperation2() { return true; }

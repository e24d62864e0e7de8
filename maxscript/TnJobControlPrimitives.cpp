/*
 * Implements the eleven job commands through one template, jobCommand, which is instantiated with
 * each command's request function, and implements modify, which first converts its Hash argument
 * into a modify command. Both paths parse the job selection into the command, then sendSelected
 * turns off the restrictions, sends, and wraps the affected ids in a result frame.
 */
#include "maxscript/TnJobControlPrimitives.h"

#include <memory>

#include "api/TnCommands.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobSelection.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnPrimitiveSupport.h"

namespace {

using JobRequest = bool (*)(TnCommand&, TnJobIdList&);

// Sends the selected command and returns the affected ids, all of them: the request changed the
// farm.
template <class Command, class Send>
Value* sendSelected(Command& command, Send send) {
  // Every command from this file is sent with the restrictions off.
  command.setRestrictions(false);
  TnJobIdList ids;
  // A failed request gives supervisorFailure's result, and no ids are turned into values.
  if (!send(command, ids)) return supervisorFailure();
  TnResultFrame frame;
  frame.protect(jobIdListToArray(ids));
  return frame.finish();
}

template <JobRequest request>
Value* jobCommand(Value** args, int count) {
  TnCommand command;
  // parseJobSelection has already reported its failure, so this gives `undefined` without sending.
  if (!parseJobSelection(args, count, command)) return &undefined;
  return sendSelected(command, request);
}

}  // namespace

Value* tnRemove(Value** args, int count) { return jobCommand<remove>(args, count); }
Value* tnRetire(Value** args, int count) { return jobCommand<retire>(args, count); }
Value* tnKill(Value** args, int count) { return jobCommand<kill>(args, count); }
Value* tnInterrupt(Value** args, int count) { return jobCommand<interrupt>(args, count); }
Value* tnPreempt(Value** args, int count) { return jobCommand<preempt>(args, count); }
Value* tnBlock(Value** args, int count) { return jobCommand<block>(args, count); }
Value* tnUnblock(Value** args, int count) { return jobCommand<unblock>(args, count); }
Value* tnSuspend(Value** args, int count) { return jobCommand<suspend>(args, count); }
Value* tnResume(Value** args, int count) { return jobCommand<resume>(args, count); }
Value* tnRequeue(Value** args, int count) { return jobCommand<requeue>(args, count); }
Value* tnRetry(Value** args, int count) { return jobCommand<retry>(args, count); }

Value* tnModify(Value** args, int count) {
  // Only an array is converted; anything else gives `undefined` before any conversion.
  if (count == 0 || !isArray(args[0])) return &undefined;
  TnValueConversion conversion(args[0]);
  const std::unique_ptr<TnModifyCommand> command = hashToModifyCommand(args[0], conversion.walk());
  // A refused conversion returns before the selection is read, so nothing is sent.
  if (conversion.refused()) return valueRefused(conversion);
  // A null command or a failed selection gives `undefined`, with nothing sent.
  if (!command || !parseJobSelection(args, count, *command)) return &undefined;
  // The lambda adapts modify, which takes a TnModifyCommand, to the send shape sendSelected calls.
  return sendSelected(*command,
                      [](TnModifyCommand& sent, TnJobIdList& ids) { return modify(sent, ids); });
}

#include "api/TnRunCommand.h"

#include <string>

#include "api/TnJobSideNotice.h"
#include "model/job/TnStatus.h"
#include "platform/PlatformProcess.h"

namespace {

// The line as it is written to standard output: the shell, quoted, its option and the command,
// quoted.
TnString shownCommandLine(const TnString& command) {
  TnString line("\"");
  line.append(kPlatformShell);
  line.append("\" -c \"");
  line += command;
  line.appendChar('"');
  return line;
}

}  // namespace

TnString commandWithoutLineFeeds(const TnString& command) {
  TnString kept;
  for (int32_t at = 0; at < command.length(); ++at) {
    if (command.charAt(at) != '\n') kept.appendChar(command.charAt(at));
  }
  return kept;
}

int32_t runCommand(const TnString& command) {
  const TnString line = commandWithoutLineFeeds(command);
  TnString shown("COMMAND: ");
  shown += shownCommandLine(line);
  writeNoticeOut(shown);
  // The command writes on the same streams; what was written before it must come first.
  flushOutputStreams();
  const PlatformCommandOutcome outcome = platformRunShellCommand(line.cStr());
  switch (outcome.kind) {
    case PlatformCommandOutcome::Kind::kStartFailed:
      writeNoticeOut("ERROR: unable to create new process... exiting.");
      return TN_STATUS_FAILED;
    case PlatformCommandOutcome::Kind::kWaitFailed:
      writeNoticeOut("ERROR: problem in cmdline application.");
      return TN_STATUS_FAILED;
    case PlatformCommandOutcome::Kind::kExited:
      break;
  }
  if (outcome.exitCode != 0) {
    TnString failed("ERROR: exit status: ");
    failed.append(std::to_string(outcome.exitCode).c_str());
    writeNoticeOut(failed);
    return TN_STATUS_FAILED;
  }
  writeNoticeOut("INFO: execution successful.");
  return TN_STATUS_COMPLETE;
}

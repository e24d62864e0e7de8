// Starts the test supervisor (support/supervisor/TnTestSupervisorMain.cpp) as a process of its
// own for one test: its script and journal live in a temporary folder, it listens on a
// loopback address with a port the system chooses, and it is ended (SIGTERM) when the object
// goes. The build passes the program's path as TN_TEST_SUPERVISOR.
//
//   SupervisorProcess supervisor({.script = "200 reply 1\n401 redirect 127.0.0.2 7000\n"});
//   ASSERT_TRUE(supervisor.started());
//   ... talk to 127.0.0.1:supervisor.port() ...
//   auto entries = supervisor.waitForJournal(1);
#pragma once

#include "support/TnPeerProcess.h"

class SupervisorProcess : public PeerProcess {
 public:
  using Options = PeerProcess::Options;

  SupervisorProcess() : SupervisorProcess(Options{}) {}
  explicit SupervisorProcess(const Options& options) { start(TN_TEST_SUPERVISOR, options, {}); }
};

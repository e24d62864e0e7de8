// Starts the test local worker (support/worker/TnTestWorkerMain.cpp) as a process of its own for
// one test, holding the given assignment; as the test supervisor, it listens on a loopback
// address with a port the system chooses and is ended when the object goes. Without a script it
// answers with its own behaviour only (TnTestWorker.h). The build passes the program's path as
// TN_TEST_WORKER.
//
//   WorkerProcess worker(assignment, {.script = "206 reply 203\n"});
#pragma once

#include <string>

#include "core/TnFileForms.h"
#include "core/TnString.h"
#include "model/job/TnAssignment.h"
#include "support/TnPeerProcess.h"

class WorkerProcess : public PeerProcess {
 public:
  struct Options : PeerProcess::Options {
    Options() { script.clear(); }
  };

  explicit WorkerProcess(const TnAssignment& assignment, const Options& options = Options()) {
    const std::string file = writeFile("assignment", "");
    if (toBinaryFile(assignment, TnString(file.c_str())) == 0) return;
    start(TN_TEST_WORKER, options, {"-assignment", file});
  }
  // Holding the assignment of a file in the binary or the text form, as scripts/demo starts it.
  explicit WorkerProcess(const std::string& assignmentFile, const Options& options = Options()) {
    start(TN_TEST_WORKER, options, {"-assignment", assignmentFile});
  }
};

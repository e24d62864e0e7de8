// The test local worker program: the test supervisor's program (TnTestPeerProgram.h, whose
// options it takes) answering as a local worker that holds one assignment (TnTestWorker.h).
//
//   tn_test_worker -assignment FILE [options of the test supervisor]
//     -assignment FILE  the assignment in the binary form, or else in the text form; its job's
//                       agenda is the work handed out
//
// Script rules replace the worker's own answers code by code; codes without rules get them.
#include <string>

#include "core/TnFileForms.h"
#include "support/supervisor/TnTestPeerProgram.h"
#include "support/worker/TnTestWorker.h"

namespace {

// The assignment of the file in the binary form, else in the text form, read afresh.
bool readAssignment(const TnString& file, TnAssignment& assignment) {
  if (fromBinaryFile(assignment, file) != 0) return true;
  assignment = TnAssignment();
  return fromTextFile(assignment, file) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  TnOptionParser parser;
  addTestPeerOptions(parser);
  parser.addString("assignment");
  TestPeerSettings settings;
  std::string problem;
  SupervisorScript script;
  if (!readTestPeerSettings(parser, argc, argv, settings, problem) ||
      !readTestPeerScript(settings, "* serve\n", script, problem)) {
    return failTestPeer(problem);
  }
  TnString file;
  TnAssignment assignment;
  if (!parser.stringValue("assignment", file) || !readAssignment(file, assignment)) {
    return failTestPeer(std::string("no assignment read from: ") + file.cStr());
  }
  TnTestWorker worker(std::move(script), settings.journal.cStr(), settings.holdMs,
                      std::move(assignment));
  return serveTestPeer(worker, settings);
}

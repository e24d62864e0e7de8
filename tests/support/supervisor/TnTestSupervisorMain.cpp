// The test supervisor program: a daemon of the library that answers by script and keeps a
// journal of what it received. Tests and the demo start it as a process of its own.
//
//   tn_test_supervisor [options]
//     -script FILE     the rules (TnSupervisorScript.h); without one every request gets
//                      "reply 1"
//     -journal FILE    appends one line per received envelope (TnSupervisorJournal.h)
//     -address A       the listening address, 127.0.0.1 unless given
//     -port P          the port, 0 (the system chooses) unless given
//     -udp             also listens for datagrams on the same address and port
//     -udp_address A   listens for datagrams on A instead (0.0.0.0 to take broadcasts), on the
//                      same port, which several supervisors that all take broadcasts may share
//     -ready_fd N      where "port P" and a line feed go once it listens; 1 (standard output)
//                      unless given; a descriptor other than 1 is closed after that line
//     -timeout MS      the time-out of every accepted connection, 30000 unless given
//     -hold MS         the longest "silence" keeps a stream open, 60000 unless given
//
// It serves one connection at a time until it is ended by a signal. It exits with status 1,
// and an "ERROR: " line, when its options, script or endpoints fail.
//
// Script lines (TnSupervisorScript.h): "CODE [delay MS] ACTION", CODE a request code or "*",
// ACTION one of "reply TAG", "echo TAG", "error TEXT", "redirect HOST [PORT]", "message FILE",
// "store", "silence", "close"; a code's rules are used in turn, the last one repeating. "* store"
// makes it the supervisor of the demo, which keeps the jobs it is sent in memory.
// Journal lines (TnSupervisorJournal.h): seq, transport, peer, tag, user, domain, mac, version,
// tarn_domain, tarn_region, content_type and content (the content record's binary form in
// hexadecimal), TAB-separated, one line per received envelope, written before the answer.
#include <string>

#include "support/supervisor/TnTestPeerProgram.h"
#include "support/supervisor/TnTestSupervisor.h"

int main(int argc, char** argv) {
  TnOptionParser parser;
  addTestPeerOptions(parser);
  TestPeerSettings settings;
  std::string problem;
  SupervisorScript script;
  if (!readTestPeerSettings(parser, argc, argv, settings, problem) ||
      !readTestPeerScript(settings, "", script, problem)) {
    return failTestPeer(problem);
  }
  TnTestSupervisor supervisor(std::move(script), settings.journal.cStr(), settings.holdMs);
  return serveTestPeer(supervisor, settings);
}

// What the test peer programs (the test supervisor and the test local worker) share: their
// common options, opening their endpoints on a loopback address, announcing the port and serving
// until a signal ends them.
//
//     -script FILE     the rules (TnSupervisorScript.h)
//     -journal FILE    appends one line per received envelope (TnSupervisorJournal.h)
//     -address A       the listening address, 127.0.0.1 unless given
//     -port P          the port, 0 (the system chooses) unless given
//     -udp             also listens for datagrams on the same address and port
//     -udp_address A   listens for datagrams on A instead (0.0.0.0 to take broadcasts), on the
//                      same port, which several peers that all take broadcasts may share
//     -ready_fd N      where "port P" and a line feed go once it listens; 1 (standard output)
//                      unless given; a descriptor other than 1 is closed after that line
//     -timeout MS      the time-out of every accepted connection, 30000 unless given
//     -hold MS         the longest "silence" keeps a stream open, 60000 unless given
#pragma once

#include <string>

#include "core/TnOptionParser.h"
#include "core/TnString.h"
#include "net/TnConnection.h"
#include "support/supervisor/TnSupervisorScript.h"

class TnTestSupervisor;

struct TestPeerSettings {
  TnString script;
  TnString journal;
  TnString address = "127.0.0.1";
  TnString udpAddress;
  int port = 0;
  bool udp = false;
  int readyFd = 1;
  int timeoutMs = TnConnection::kDefaultTimeout;
  int holdMs = 60000;
};

// Registers the common options.
void addTestPeerOptions(TnOptionParser& parser);
// Parses the arguments with the parser (which may hold options of its own) into the settings.
bool readTestPeerSettings(TnOptionParser& parser, int argc, char** argv, TestPeerSettings& settings,
                          std::string& problem);
// Reads the script file named in the settings, with `more` rules after its own.
bool readTestPeerScript(const TestPeerSettings& settings, const std::string& more,
                        SupervisorScript& script, std::string& problem);
// Opens the endpoints, announces the port and serves until a signal ends the process; the exit
// status.
int serveTestPeer(TnTestSupervisor& peer, const TestPeerSettings& settings);
// Writes "ERROR: " and the text to standard error; exit status 1.
int failTestPeer(const std::string& text);

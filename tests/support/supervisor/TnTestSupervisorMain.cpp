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
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/TnAddress.h"
#include "core/TnFiles.h"
#include "core/TnOptionParser.h"
#include "support/supervisor/TnTestSupervisor.h"

namespace {

struct Settings {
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

int failWith(const std::string& text) {
  std::fprintf(stderr, "ERROR: %s\n", text.c_str());
  return 1;
}

bool readSettings(int argc, char** argv, Settings& settings, std::string& problem) {
  TnOptionParser parser;
  for (const char* name : {"script", "journal", "address", "udp_address"}) {
    parser.addString(name);
  }
  for (const char* name : {"port", "ready_fd", "timeout", "hold"}) parser.addInt(name);
  parser.addFlag("udp");
  if (!parser.parse(argc, argv)) {
    problem = parser.errorText().cStr();
    return false;
  }
  parser.stringValue("script", settings.script);
  parser.stringValue("journal", settings.journal);
  parser.stringValue("address", settings.address);
  parser.intValue("port", settings.port);
  parser.intValue("ready_fd", settings.readyFd);
  parser.intValue("timeout", settings.timeoutMs);
  parser.intValue("hold", settings.holdMs);
  parser.isSet("udp", settings.udp);
  if (parser.stringValue("udp_address", settings.udpAddress)) settings.udp = true;
  for (const TnString* address : {&settings.address, &settings.udpAddress}) {
    if (address->length() > 0 && !isValidDottedAddress(*address)) {
      problem = std::string("not an IPv4 address: ") + address->cStr();
      return false;
    }
  }
  return true;
}

// The tcp endpoint first, so that the udp one can take the port the system chose for it.
bool openEndpoints(TnTestSupervisor& supervisor, const Settings& settings) {
  const uint32_t address = TnAddress(settings.address).value();
  supervisor.setBindRetry(0, 0);
  supervisor.addEndpoint(address, settings.port, TN_TRANSPORT_TCP);
  if (!supervisor.openStream(0)) return false;
  if (!settings.udp) return true;
  if (settings.udpAddress.length() == 0) {
    supervisor.addEndpoint(address, supervisor.port(0), TN_TRANSPORT_UDP);
  } else {
    supervisor.addEndpoint(TnAddress(settings.udpAddress).value(), 0, supervisor.port(0),
                           TN_TRANSPORT_UDP,
                           TnEndpointSet::kFlagOrdinary | TnEndpointSet::kFlagSharedPort);
  }
  return supervisor.openDatagram(1);
}

void announcePort(int fd, int port) {
  const std::string line = "port " + std::to_string(port) + "\n";
  if (fd == 1) {
    std::fflush(stdout);
  }
  ssize_t written = 0;
  while (written < static_cast<ssize_t>(line.size())) {
    const ssize_t now = ::write(fd, line.data() + written, line.size() - written);
    if (now <= 0) break;
    written += now;
  }
  if (fd != 1) ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  std::string problem;
  if (!readSettings(argc, argv, settings, problem)) return failWith(problem);
  SupervisorScript script;
  if (settings.script.length() != 0 && !script.parse(readFile(settings.script).cStr(), problem)) {
    return failWith(problem);
  }
  TnTestSupervisor supervisor(std::move(script), settings.journal.cStr(), settings.holdMs);
  supervisor.setConnectionTimeout(settings.timeoutMs);
  if (!openEndpoints(supervisor, settings)) {
    TnString message;
    return failWith(supervisor.status().message(message).cStr());
  }
  supervisor.reportEndpoints();
  announcePort(settings.readyFd, supervisor.port(0));
  supervisor.serve(TnDaemon::kServeForever);
  return 0;
}

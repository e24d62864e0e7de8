/*
 * Holds the startup steps shared by the test peer programs. The order is addTestPeerOptions,
 * readTestPeerSettings, readTestPeerScript, then serveTestPeer. serveTestPeer opens the TCP
 * endpoint as index 0 and the optional UDP endpoint as index 1. Only then does it write the port
 * line, so a waiting test reads the port that was actually bound.
 */
#include "support/supervisor/TnTestPeerProgram.h"

#include <unistd.h>

#include <cstdio>

#include "core/TnAddress.h"
#include "core/TnFiles.h"
#include "support/supervisor/TnTestSupervisor.h"

namespace {

// The tcp endpoint first, so that the udp one can take the port the system chose for it.
bool openEndpoints(TnTestSupervisor& peer, const TestPeerSettings& settings) {
  const uint32_t address = TnAddress(settings.address).value();
  peer.setBindRetry(0, 0);
  peer.addEndpoint(address, settings.port, TN_TRANSPORT_TCP);
  if (!peer.openStream(0)) return false;
  if (!settings.udp) return true;
  if (settings.udpAddress.length() == 0) {
    // The UDP endpoint reuses the port chosen for TCP, so with port 0 both listen on one number.
    peer.addEndpoint(address, peer.port(0), TN_TRANSPORT_UDP);
  } else {
    // The shared-port flag is what lets several peers that take broadcasts bind the same port.
    peer.addEndpoint(TnAddress(settings.udpAddress).value(), 0, peer.port(0), TN_TRANSPORT_UDP,
                     TnEndpointSet::kFlagOrdinary | TnEndpointSet::kFlagSharedPort);
  }
  return peer.openDatagram(1);
}

void announcePort(int fd, int port) {
  const std::string line = "port " + std::to_string(port) + "\n";
  if (fd == 1) {
    // Buffered stdio output is flushed first so that it comes out before the line written with raw
    // write on descriptor 1.
    std::fflush(stdout);
  }
  ssize_t written = 0;
  while (written < static_cast<ssize_t>(line.size())) {
    const ssize_t now = ::write(fd, line.data() + written, line.size() - written);
    // Partial writes continue from where they stopped; an error or a zero-byte write gives up.
    if (now <= 0) break;
    written += now;
  }
  // Closing a separate descriptor lets its reader see end of file after the port line.
  if (fd != 1) ::close(fd);
}

}  // namespace

void addTestPeerOptions(TnOptionParser& parser) {
  for (const char* name : {"script", "journal", "address", "udp_address"}) {
    parser.addString(name);
  }
  for (const char* name : {"port", "ready_fd", "timeout", "hold"}) parser.addInt(name);
  parser.addFlag("udp");
}

bool readTestPeerSettings(TnOptionParser& parser, int argc, char** argv, TestPeerSettings& settings,
                          std::string& problem) {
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
  // Giving udp_address turns on UDP even without -udp.
  if (parser.stringValue("udp_address", settings.udpAddress)) settings.udp = true;
  for (const TnString* address : {&settings.address, &settings.udpAddress}) {
    // An empty address is not checked; an empty UDP address means listening on the main address.
    if (address->length() > 0 && !isValidDottedAddress(*address)) {
      problem = std::string("not an IPv4 address: ") + address->cStr();
      return false;
    }
  }
  return true;
}

bool readTestPeerScript(const TestPeerSettings& settings, const std::string& more,
                        SupervisorScript& script, std::string& problem) {
  std::string text;
  if (settings.script.length() != 0) text = readFile(settings.script).cStr();
  // The line feed keeps the file's last line apart from the extra rules. With no file and no extra
  // rules, the script is empty and every request gets "reply 1".
  return script.parse(text + "\n" + more, problem);
}

int serveTestPeer(TnTestSupervisor& peer, const TestPeerSettings& settings) {
  peer.setConnectionTimeout(settings.timeoutMs);
  if (!openEndpoints(peer, settings)) {
    TnString message;
    return failTestPeer(peer.status().message(message).cStr());
  }
  peer.reportEndpoints();
  // port(0) is the port the TCP endpoint really bound, which matters when 0 was asked for.
  announcePort(settings.readyFd, peer.port(0));
  peer.serve(TnDaemon::kServeForever);
  return 0;
}

int failTestPeer(const std::string& text) {
  std::fprintf(stderr, "ERROR: %s\n", text.c_str());
  return 1;
}
